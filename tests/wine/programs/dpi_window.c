/* SPDX-FileCopyrightText: 2026 The Quillmere developers
 * SPDX-License-Identifier: Zlib
 *
 * A window of the patched freeglut in a program that scales itself, on a scaled display: its
 * size given by glutInitWindowSize must be its client area as given, not scaled. Then it is
 * moved to a monitor of twice the scale, as far as the window can tell: it is sent the
 * WM_DPICHANGED that Windows sends then, whose lParam suggests a rectangle with twice the
 * client area, and it must take that rectangle and give reshape its client size. Prints "took
 * WxH" and exits with 0 when all held; prints what it saw instead on stderr and exits with 1. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <GL/glut.h>

/* The window's title, and its client area as opened, pixels. */
static const char windowTitle[] = "Quillmere DPI change";
static const int openWidth = 200;
static const int openHeight = 100;

/* The dots per inch of the monitor moved to: twice 96, 200%. */
static const int movedDpi = 192;

/* Milliseconds from the start to the message, and from the message to the check: the window
 * is shown and has had its first reshape, and then the new size's. */
static const unsigned int settleTime = 1000;

/* The client size that the message suggests, and the last one given to reshape, pixels. */
static int suggestedWidth;
static int suggestedHeight;
static int reshapedWidth;
static int reshapedHeight;

/* Takes the window's size for the viewport and remembers it. */
static void reshape(int width, int height)
{
    reshapedWidth = width;
    reshapedHeight = height;
    glViewport(0, 0, width, height);
}

/* Clears the window: the test looks only at its size. */
static void display(void)
{
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

/* Compares the window's client area and reshape's last size with the suggested size, and ends. */
static void check(int unused)
{
    RECT client;
    (void)unused;
    GetClientRect(FindWindowA("FREEGLUT", windowTitle), &client);
    if (client.right != suggestedWidth || client.bottom != suggestedHeight ||
        reshapedWidth != suggestedWidth || reshapedHeight != suggestedHeight) {
        fprintf(stderr, "suggested %dx%d; client area %ldx%ld, reshape given %dx%d\n",
                suggestedWidth, suggestedHeight, client.right, client.bottom, reshapedWidth,
                reshapedHeight);
        exit(1);
    }
    printf("took %dx%d\n", suggestedWidth, suggestedHeight);
    exit(0);
}

/* Checks the size as opened; then sends the message with the window's own frame around twice
 * its client area, moved a little, as Windows' suggestion for a monitor of twice the scale
 * would be. */
static void changeDpi(int unused)
{
    HWND window = FindWindowA("FREEGLUT", windowTitle);
    RECT outer;
    RECT client;
    RECT suggested;
    (void)unused;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    if (client.right != openWidth || client.bottom != openHeight || reshapedWidth != openWidth ||
        reshapedHeight != openHeight) {
        fprintf(stderr, "opened with %dx%d given; client area %ldx%ld, reshape given %dx%d\n",
                openWidth, openHeight, client.right, client.bottom, reshapedWidth,
                reshapedHeight);
        exit(1);
    }
    suggestedWidth = 2 * client.right;
    suggestedHeight = 2 * client.bottom;
    suggested.left = outer.left + 10;
    suggested.top = outer.top + 10;
    suggested.right = suggested.left + outer.right - outer.left + client.right;
    suggested.bottom = suggested.top + outer.bottom - outer.top + client.bottom;
    SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(movedDpi, movedDpi), (LPARAM)&suggested);
    glutTimerFunc(settleTime, check, 0);
}

int main(int argc, char **argv)
{
    /* As quillmere.exe's manifest does: the program scales itself, and sees the display's own
     * dots per inch. */
    SetProcessDPIAware();
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(openWidth, openHeight);
    glutCreateWindow(windowTitle);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutTimerFunc(settleTime, changeDpi, 0);
    glutMainLoop();
    return 1;
}
