// Reflection scene: the cube spinning and bobbing above a translucent floor, with its mirror
// image confined to the floor by a stencil mask.
#ifndef QUILLMERE_SCENE_H
#define QUILLMERE_SCENE_H

// Alpha of the floor blended over the mirror image: the share of white that it adds.
static const float floorAlpha = 0.4f;

// Where the camera stands, world units (x, y, z); it looks at the origin with y up.
static const float eyePosition[3] = { 0.0f, 3.0f, 7.0f };

// Calls of idle after which the height and the direction of the bounce repeat; it follows from
// the bounce's step and turning heights rather than setting them.
static const int bouncePeriod = 104;

// glDrawArrays calls in one frame: the floor twice, and the cube twice as six strips.
static const int drawsPerFrame = 14;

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
