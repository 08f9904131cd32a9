// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// An independent check of the camera: Mesa's GLU builds the same matrices in double precision,
// in a desktop GL context, and the two agree to a few units in the last place.
#include <math.h>
#include <stdint.h>

#include <GL/glu.h>
#include <gtest/gtest.h>

#include "camera/camera.h"
#include "float_bits.h"
#include "gl_context.h"
#include "gles.h"

namespace {

// Most units in the last place by which an element may differ from GLU's.
const int64_t mostUlps = 4;

// Below this size an element counts as zero, where units in the last place mean nothing.
const float zeroBelow = 1e-6f;

// A desktop GL context, in which GLU works; the matrices need no pixels.
class AgainstGlu : public OffscreenContext<OffscreenApi::desktop, 16, 16> {
protected:
    // The matrix that build leaves in mode after the identity, read back as floats.
    static std::vector<float> built(GLenum mode, GLenum which, void (*build)())
    {
        glMatrixMode(mode);
        glLoadIdentity();
        build();
        std::vector<float> m(16);
        glGetFloatv(which, m.data());
        return m;
    }

    static void expectClose(const std::vector<float> &ours, const std::vector<float> &glu)
    {
        for (int k = 0; k < 16; ++k) {
            if (fabsf(ours[k]) < zeroBelow && fabsf(glu[k]) < zeroBelow)
                continue;
            EXPECT_LE(ulpsApart(ours[k], glu[k]), mostUlps)
                << "element " << k << ": " << ours[k] << " against GLU's " << glu[k];
        }
    }
};

TEST_F(AgainstGlu, PerspectiveForTheWindowShapes)
{
    expectClose(built(GL_PROJECTION, GL_PROJECTION_MATRIX, [] { perspective(45.0f, 1.0f, 1.0f, 100.0f); }),
                built(GL_PROJECTION, GL_PROJECTION_MATRIX, [] { gluPerspective(45.0, 1.0, 1.0, 100.0); }));
    expectClose(built(GL_PROJECTION, GL_PROJECTION_MATRIX, [] { perspective(45.0f, 0.75f, 1.0f, 100.0f); }),
                built(GL_PROJECTION, GL_PROJECTION_MATRIX, [] { gluPerspective(45.0, 0.75, 1.0, 100.0); }));
    expectClose(built(GL_PROJECTION, GL_PROJECTION_MATRIX,
                      [] { perspective(45.0f, 320.0f / 240.0f, 1.0f, 100.0f); }),
                built(GL_PROJECTION, GL_PROJECTION_MATRIX,
                      [] { gluPerspective(45.0, (double)(320.0f / 240.0f), 1.0, 100.0); }));
}

TEST_F(AgainstGlu, LookAtFromTheScenesEye)
{
    expectClose(built(GL_MODELVIEW, GL_MODELVIEW_MATRIX, [] { lookAt(0, 3, 7, 0, 0, 0, 0, 1, 0); }),
                built(GL_MODELVIEW, GL_MODELVIEW_MATRIX, [] { gluLookAt(0, 3, 7, 0, 0, 0, 0, 1, 0); }));
}

TEST_F(AgainstGlu, LookAtFromAnObliqueEye)
{
    expectClose(built(GL_MODELVIEW, GL_MODELVIEW_MATRIX, [] { lookAt(2, 5, -4, 0.5f, 1, 0, 0, 1, 0); }),
                built(GL_MODELVIEW, GL_MODELVIEW_MATRIX, [] { gluLookAt(2, 5, -4, 0.5, 1, 0, 0, 1, 0); }));
}

}  // namespace
