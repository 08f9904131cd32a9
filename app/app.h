// Application shell: start-up and the callbacks that do not draw.
#ifndef QUILLMERE_APP_H
#define QUILLMERE_APP_H

// Value of the menu's "Quit" entry.
static const int quitEntry = 1;

// Initialises GLUT, creates the window, installs the callbacks and the menu, and runs the
// GLUT main loop, which does not return.
int main(int argc, char **argv);

// Puts GL into the state that every frame relies on; needs the window's context current.
void init(void);

// GLUT reshape callback: one perspective projection for the new size, modelview current.
void reshape(int width, int height);

// GLUT special-key callback: the up key ends the program.
void special(int key, int x, int y);

// GLUT menu callback: the "Quit" entry ends the program.
void menu(int value);

#endif
