// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Reflection scene: the cube spinning and bobbing above a translucent floor, with its mirror
// image confined to the floor by a stencil mask.
#ifndef QUILLMERE_SCENE_H
#define QUILLMERE_SCENE_H

// Alpha of the floor blended over the mirror image: the share of white that it adds.
static const float floorAlpha = 0.4f;

// The view. Where the camera stands, world units (x, y, z); it looks at the origin with y up.
static const float eyePosition[3] = { 0.0f, 3.0f, 7.0f };
// Vertical field of view, degrees.
static const float fieldOfView = 45.0f;
// Distances of the near and far clipping planes from the eye, world units.
static const float nearPlane = 1.0f;
static const float farPlane = 100.0f;

// The motion. The pose the program starts from: unrotated, the cube's centre at this height
// (world units), rising.
static constexpr float initialHeight = 1.0f;
static constexpr bool initiallyRising = true;
// Bounce step in world units per idle call; its turning heights, which the height must pass
// strictly before it turns.
static constexpr float heightStep = 0.02f;
static constexpr float highestTurn = 2.0f;
static constexpr float lowestTurn = 1.0f;
// Spin steps in degrees per idle call.
static constexpr float xrotStep = 2.0f;
static constexpr float yrotStep = 3.0f;

// One step of the bounce, as idle takes it: one single-precision addition of the step in the
// direction *up gives, then a turn on a new height strictly above the highest or strictly below
// the lowest turning height.
constexpr void stepBounce(float *height, bool *up)
{
    *height = *height + (*up ? heightStep : -heightStep);
    if (*height > highestTurn)
        *up = false;
    if (*height < lowestTurn)
        *up = true;
}

// Steps from the initial pose until the bounce is back at its initial height and direction; for
// a motion that never comes back the compiler stops at its limit on constant loops.
constexpr int bounceReturnSteps(void)
{
    float height = initialHeight;
    bool up = initiallyRising;
    int steps = 0;
    do {
        stepBounce(&height, &up);
        ++steps;
    } while (height != initialHeight || up != initiallyRising);
    return steps;
}

// Calls of idle after which the height and the direction of the bounce repeat, replayed from the
// motion above by the compiler.
static constexpr int bouncePeriod = bounceReturnSteps();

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

// Puts the pose back where the program starts it.
void resetPose(void);

// Draws the cube at the current pose under the current modelview matrix, which it restores.
void drawCube(void);

// GLUT display callback: draws one frame in four passes and presents it.
void display(void);

// GLUT idle callback: advances the pose by one step and asks for a redisplay.
void idle(void);

#endif
