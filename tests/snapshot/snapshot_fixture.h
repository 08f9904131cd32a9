// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// A fixture for tests that run quillmere-snapshot: a fresh folder for each test, removed after
// it, in which the tool runs, and an OpenGL ES 1.1 context of the test's own for the views and
// limits that the checks compare with.
#ifndef QUILLMERE_SNAPSHOT_FIXTURE_H
#define QUILLMERE_SNAPSHOT_FIXTURE_H

#include <filesystem>
#include <string>
#include <vector>

#include "picture_files.h"
#include "scene/scene.h"
#include "tests/frame_checks.h"
#include "tests/gl_context.h"
#include "tests/support/temporary_folder.h"
#include "tool_run.h"

class Snapshot : public GlesContext {
protected:
    void SetUp() override
    {
        GlesContext::SetUp();
        root = makeTemporaryFolder("snapshot-test");
        ASSERT_FALSE(root.empty());
        work = root + "/work";
        std::filesystem::create_directory(work);
    }

    void TearDown() override
    {
        std::filesystem::remove_all(root);
        GlesContext::TearDown();
    }

    // Runs the tool in the work folder, with settings ("NAME=value") in its environment.
    ToolRun run(const std::vector<std::string> &arguments, long fileSizeLimit = 0,
                const std::vector<std::string> &settings = {})
    {
        return runTool(arguments, work, fileSizeLimit, settings);
    }

    // What the region checks find wrong with picture as frame number frame; nothing if right.
    std::vector<std::string> checkAsFrame(const Picture &picture, int frame)
    {
        resetPose();
        for (int i = 0; i < frame; ++i)
            idle();
        const FrameView view = frameView(picture.width, picture.height);
        return checkFrame(picture.rgba, view, cubeHeight, xrot, yrot);
    }

    // The test's folder, which holds the work folder and whatever the test keeps beside it.
    std::string root;
    // The folder the tool runs and writes in, empty at the start.
    std::string work;
};

#endif
