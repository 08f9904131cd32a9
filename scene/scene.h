// Reflection scene: the cube spinning and bobbing above a translucent floor, with its mirror
// image confined to the floor by a stencil mask.
#ifndef QUILLMERE_SCENE_H
#define QUILLMERE_SCENE_H

// Per-vertex colours of the cube, (red, green, blue, alpha) for each of its 24 vertices; the GL
// colour array points here for the whole run.
extern const float cubeColors[96];

// The pose: turns about the cube's own x and y axes (degrees, never reduced modulo 360), the
// height of its centre above the floor (world units), and whether it is moving up.
extern float xrot;
extern float yrot;
extern float cubeHeight;
extern bool rising;

// Draws the cube at the current pose under the current modelview matrix, which it restores.
void drawCube(void);

// GLUT display callback: draws one frame in four passes and presents it.
void display(void);

// GLUT idle callback: advances the pose by one step and asks for a redisplay.
void idle(void);

#endif
