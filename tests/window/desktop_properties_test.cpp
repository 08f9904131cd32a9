// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// What a desktop reads from the program's window to know it, in each build, read as a window
// manager reads it: WM_CLASS (the instance from the command, or from RESOURCE_NAME, and the class
// that the desktop entry's StartupWMClass names, Quillmere), _NET_WM_PID (the program's process)
// with WM_CLIENT_MACHINE (this machine), and _NET_WM_ICON, whose pictures must be the picture
// tool's icon frame at 16, 32, 48 and 64 pixels. All of them must be in place when the window is
// mapped: the test watches the window from its creation, and a change to any after the map fails
// it.
//
// The test has a fixture of its own rather than the window tests' X session: the tests' PNG
// reader (tests/snapshot) and the window harness each define a Picture of their own, which
// cannot meet in one program.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// GoogleTest before Xlib, whose macros None and Bool would break names of GoogleTest's own.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "programs.h"
#include "tests/case_name.h"
#include "tests/snapshot/picture_files.h"
#include "tests/snapshot/tool_run.h"
#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"
#include "x_properties.h"
#include "x_server.h"

namespace {

// The class part of WM_CLASS.
const char windowClass[] = "Quillmere";

// The line of the desktop entry (QUILLMERE_DESKTOP_ENTRY) that matches a window to it by that
// class.
const std::string startupClassLine = std::string("StartupWMClass=") + windowClass;

// The frame that every icon of the program shows, and the sizes the window carries, pixels.
const int iconFrame = 20;
const std::vector<int> iconSizes = { 16, 32, 48, 64 };

// The title of the program's window.
const char windowTitle[] = "Quillmere";

// How long the program may take to create and map its window, seconds.
const double mapTimeout = 30.0;

// Launches at most until one maps its window only after the test has begun to watch it: the
// test learns of the window when the X server reports its creation, and on a loaded machine
// the program has now and then mapped it before the watch was in place.
const int launchTries = 5;

// The picture tool's icon frame at size x size, as _NET_WM_ICON holds it; false with the reason.
bool drawIcon(const std::string &folder, int size, IconPicture *icon, std::string *error)
{
    const std::string path = folder + "/icon-" + std::to_string(size) + ".png";
    const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
    const ToolRun run =
        runTool({ "--size", dimensions, "--frames", std::to_string(iconFrame), "--output", path },
                folder);
    if (run.status != 0) {
        *error = "the picture tool failed: " + run.errors;
        return false;
    }
    Picture picture;
    if (!readPng(path, &picture, error))
        return false;
    // The decoded picture is RGBA, bottom row first.
    icon->width = (unsigned long)picture.width;
    icon->height = (unsigned long)picture.height;
    icon->argb.clear();
    for (int y = picture.height - 1; y >= 0; --y)
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char *rgba =
                &picture.rgba[((size_t)y * (size_t)picture.width + (size_t)x) * 4];
            icon->argb.push_back((unsigned long)rgba[3] << 24 | (unsigned long)rgba[0] << 16 |
                                 (unsigned long)rgba[1] << 8 | (unsigned long)rgba[2]);
        }
    return true;
}

// How the program is started, and the instance name that its WM_CLASS must then carry: the
// command's own file name (empty here), or RESOURCE_NAME where that is set and not empty.
struct Naming {
    const char *name;
    std::vector<std::string> settings;
    std::string instance;
};

// The properties a desktop reads, by name.
const std::vector<const char *> propertyNames = { "WM_CLASS", "WM_CLIENT_MACHINE", "_NET_WM_PID",
                                                  "_NET_WM_ICON" };

// A session of the test: a private X server, a connection that watches the root's children,
// the program, and its window as the X server reported it.
class DesktopProperties : public ::testing::TestWithParam<ProgramCase<Naming>> {
protected:
    static void SetUpTestSuite()
    {
        const std::string folder = makeTemporaryFolder("desktop-properties");
        ASSERT_FALSE(folder.empty()) << "cannot make a folder for the icon's pictures";
        std::vector<IconPicture> drawn;
        std::string error;
        for (int size : iconSizes) {
            IconPicture icon;
            if (!drawIcon(folder, size, &icon, &error)) {
                error = std::to_string(size) + " pixels: " + error;
                break;
            }
            drawn.push_back(std::move(icon));
        }
        std::filesystem::remove_all(folder);
        ASSERT_EQ(drawn.size(), iconSizes.size()) << error;
        icons = new std::vector<IconPicture>(std::move(drawn));
    }

    static void TearDownTestSuite()
    {
        delete icons;
        icons = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(icons, nullptr) << "the icon's pictures were not drawn";
        std::string error;
        ASSERT_TRUE(startXServer(640, 480, &server, &error)) << error;
        display = XOpenDisplay(server.display.c_str());
        ASSERT_NE(display, nullptr) << "cannot connect to Xvfb on " << server.display;
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        XSync(display, False);
        for (const char *name : propertyNames)
            watched.push_back(XInternAtom(display, name, False));
    }

    void TearDown() override
    {
        stopChild(&program);
        if (display)
            XCloseDisplay(display);
        stopXServer(&server);
    }

    // Whether the program, started with settings, creates its window and maps it within
    // mapTimeout, the window watched for property changes from before the map; properties
    // receives what the window carries when the X server reports it mapped. A launch that maps
    // its window before the watch is in place is ended, and the program started again.
    ::testing::AssertionResult launchesAndMaps(const std::vector<std::string> &settings,
                                               std::map<Atom, Property> *properties)
    {
        for (int launch = 0; launch < launchTries; ++launch) {
            if (launch > 0) {
                stopChild(&program);
                XSync(display, True);
                window = None;
                mapped = false;
                changedAfterMap.clear();
            }
            std::string error;
            if (!startChild(commandFor(GetParam().program, server.display, settings), {}, &program,
                            &error))
                return ::testing::AssertionFailure() << error;
            bool watchedFromStart = false;
            const ::testing::AssertionResult shown = mapsItsWindow(properties, &watchedFromStart);
            if (!shown || watchedFromStart)
                return shown;
        }
        return ::testing::AssertionFailure() << "each of " << launchTries
                                             << " launches mapped its window before the test "
                                                "could watch it";
    }

    // Whether the program's window is created and then mapped within mapTimeout; watchedFromStart
    // receives whether the window was watched for property changes before the map, properties
    // what it carries when the X server reports it mapped.
    ::testing::AssertionResult mapsItsWindow(std::map<Atom, Property> *properties,
                                             bool *watchedFromStart)
    {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(mapTimeout);
        while (std::chrono::steady_clock::now() < deadline) {
            if (hasEnded(&program))
                return ::testing::AssertionFailure()
                       << "the program " << describeEnd(program) << ":\n"
                       << childOutput(program);
            if (!XPending(display)) {
                pollfd connection = { ConnectionNumber(display), POLLIN, 0 };
                poll(&connection, 1, 100);
                continue;
            }
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && !event.xcreatewindow.override_redirect &&
                event.xcreatewindow.parent == DefaultRootWindow(display) && window == None) {
                window = event.xcreatewindow.window;
                XSelectInput(display, window, PropertyChangeMask);
                // The watch is in place once the X server has taken it, which the answer here
                // proves; if the window is still unmapped then, its map comes after.
                XWindowAttributes attributes;
                *watchedFromStart = XGetWindowAttributes(display, window, &attributes) &&
                                    attributes.map_state == IsUnmapped;
            } else if (event.type == MapNotify && event.xmap.window == window) {
                mapped = true;
                for (Atom name : watched)
                    (*properties)[name] = readProperty(display, window, name);
                noteLateChanges();
                return ::testing::AssertionSuccess();
            } else {
                notePropertyChange(event);
            }
        }
        return ::testing::AssertionFailure()
               << "no window created and mapped within " << mapTimeout << " s";
    }

    // Notes a change to a watched property that comes after the map.
    void notePropertyChange(const XEvent &event)
    {
        if (event.type == PropertyNotify && event.xproperty.window == window && mapped &&
            std::find(watched.begin(), watched.end(), event.xproperty.atom) != watched.end()) {
            char *name = XGetAtomName(display, event.xproperty.atom);
            changedAfterMap.emplace_back(name ? name : "?");
            if (name)
                XFree(name);
        }
    }

    // Takes in every event that has come by now, noting the late property changes among them.
    void noteLateChanges()
    {
        XSync(display, False);
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            notePropertyChange(event);
        }
    }

    static std::vector<IconPicture> *icons;
    XServer server;
    Display *display = nullptr;
    ChildProcess program;
    std::vector<Atom> watched;
    Window window = None;
    bool mapped = false;
    std::vector<std::string> changedAfterMap;
};

std::vector<IconPicture> *DesktopProperties::icons = nullptr;

TEST_P(DesktopProperties, AreSetBeforeTheWindowIsMapped)
{
    const ProgramCase<Naming> &programCase = GetParam();
    std::map<Atom, Property> properties;
    ASSERT_TRUE(launchesAndMaps(programCase.row.settings, &properties));
    char *title = nullptr;
    ASSERT_TRUE(XFetchName(display, window, &title) && title) << "the mapped window has no title";
    EXPECT_STREQ(title, windowTitle);
    XFree(title);

    const Property &wmClass = properties[XInternAtom(display, "WM_CLASS", False)];
    EXPECT_EQ(wmClass.type, XA_STRING);
    const std::string path = programCase.program.path;
    const std::string instance = programCase.row.instance.empty() ? path.substr(path.rfind('/') + 1)
                                                                  : programCase.row.instance;
    const std::string expectedClass = instance + '\0' + windowClass + '\0';
    EXPECT_EQ(wmClass.text, expectedClass) << "WM_CLASS: instance, then class, each ending in NUL";

    const Property &pid = properties[XInternAtom(display, "_NET_WM_PID", False)];
    EXPECT_EQ(pid.type, XA_CARDINAL);
    EXPECT_EQ(pid.values, std::vector<unsigned long>{ (unsigned long)program.pid });

    char host[256] = "";
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    const Property &machine = properties[XInternAtom(display, "WM_CLIENT_MACHINE", False)];
    EXPECT_EQ(machine.type, XA_STRING);
    EXPECT_EQ(machine.text, host);

    const Property &icon = properties[XInternAtom(display, "_NET_WM_ICON", False)];
    EXPECT_EQ(icon.type, XA_CARDINAL);
    std::vector<IconPicture> pictures;
    std::string error;
    EXPECT_TRUE(splitIcon(icon.values, &pictures, &error)) << "_NET_WM_ICON: " << error;
    EXPECT_EQ(pictures.size(), icons->size()) << "pictures in _NET_WM_ICON";
    for (size_t i = 0; i < std::min(pictures.size(), icons->size()); ++i) {
        const IconPicture &expected = (*icons)[i];
        EXPECT_EQ(pictures[i].width, expected.width) << "picture " << i;
        EXPECT_EQ(pictures[i].height, expected.height) << "picture " << i;
        EXPECT_TRUE(pictures[i].argb == expected.argb)
            << "the " << expected.width << " pixel picture is not the picture tool's frame "
            << iconFrame << " at that size";
    }

    // Whatever has come in by now: a change made after the map, however soon, is late.
    noteLateChanges();
    EXPECT_TRUE(changedAfterMap.empty())
        << "changed after the map: " << ::testing::PrintToString(changedAfterMap);
}

TEST(DesktopEntry, MatchesTheWindowByItsClass)
{
    std::ifstream entry(QUILLMERE_DESKTOP_ENTRY);
    ASSERT_TRUE(entry) << "cannot read " << QUILLMERE_DESKTOP_ENTRY;
    std::vector<std::string> lines;
    for (std::string line; std::getline(entry, line);)
        if (line.rfind("StartupWMClass=", 0) == 0)
            lines.push_back(line);
    EXPECT_EQ(lines, std::vector<std::string>{ startupClassLine });
}

INSTANTIATE_TEST_SUITE_P(
    Programs, DesktopProperties,
    ::testing::ValuesIn(acrossPrograms<Naming>({
        { "commandName", {}, "" },
        { "resourceName", { "RESOURCE_NAME=quillmere-kiosk" }, "quillmere-kiosk" },
        { "emptyResourceName", { "RESOURCE_NAME=" }, "" },
    })),
    CaseName());

}  // namespace
