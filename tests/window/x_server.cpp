// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Starting Xvfb on a free display: it writes the number it took to a pipe once it is ready.
#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "tests/support/wait_until.h"

// How long Xvfb may take to start on a loaded machine, seconds.
static const double startTimeout = 30.0;

// The display number that Xvfb writes to fd as one line once it takes connections; false if
// it ends or the deadline passes first.
static bool readDisplayNumber(int fd, std::string *number)
{
    bool lineEnded = false;
    bool pipeClosed = false;
    waitUntil(startTimeout, [&] {
        pollfd ready = { fd, POLLIN, 0 };
        char c;
        while (!lineEnded && !pipeClosed && poll(&ready, 1, 0) > 0) {
            if (read(fd, &c, 1) != 1)
                pipeClosed = true;
            else if (c == '\n')
                lineEnded = true;
            else
                *number += c;
        }
        return lineEnded || pipeClosed;
    });
    return lineEnded && !number->empty();
}

bool startXServer(int width, int height, XServer *server, std::string *error)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = "cannot make a pipe for Xvfb";
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    ChildOptions options;
    options.keepFd = fds[1];
    const bool started = startChild({ QUILLMERE_XVFB, "-displayfd", std::to_string(fds[1]), "-screen",
                                      "0", screen, "-nolisten", "tcp" },
                                    options, &server->process, error);
    close(fds[1]);
    std::string number;
    const bool ready = started && readDisplayNumber(fds[0], &number);
    close(fds[0]);
    if (!started)
        return false;
    if (!ready) {
        hasEnded(&server->process);
        *error = "Xvfb did not report a display (" + describeEnd(server->process) + "):\n" +
                 childOutput(server->process);
        return false;
    }
    server->display = ":" + number;
    return true;
}

void stopXServer(XServer *server)
{
    stopChild(&server->process);
}
