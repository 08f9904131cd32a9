// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// A private virtual X server (Xvfb) for one test, on a display number that it picks itself, so
// that tests running side by side never share one.
#ifndef QUILLMERE_X_SERVER_H
#define QUILLMERE_X_SERVER_H

#include <string>

#include "tests/support/child_process.h"

// A running Xvfb and the name of its display (":3").
struct XServer {
    ChildProcess process;
    std::string display;
};

// Starts Xvfb with one screen of width x height at depth 24, listening on its local socket
// only, and waits until it takes connections.
bool startXServer(int width, int height, XServer *server, std::string *error);

// Ends the server.
void stopXServer(XServer *server);

#endif
