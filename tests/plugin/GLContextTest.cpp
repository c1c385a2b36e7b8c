// Saving and restoring the host's current OpenGL context around the plug-in's own GL work.
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <string>

#include <gtest/gtest.h>

#include "Helper/GLContextHelper.h"
#include "PluginTestSupport.h"
#include "support/DisplayHold.h"

using NQVideoEngine::Fennick::GLContextHelper;

TEST(PluginGLContext, RestoresTheSavedHostContextAfterOwnWork)
{
    PluginTest::RunInChild([](const QString&) {
        std::string reason;
        ASSERT_TRUE(nqtest::holdDisplay(&reason)) << reason;
        int argc = 0;
        QGuiApplication application(argc, nullptr);
        // Before any save there is nothing to restore.
        GLContextHelper::restoreHostContext();
        EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);

        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext host;
        QOpenGLContext own;
        ASSERT_TRUE(host.create() && own.create() && host.makeCurrent(&surface)) << "no OpenGL on this display";
        GLContextHelper::saveHostContext();
        ASSERT_TRUE(own.makeCurrent(&surface));
        GLContextHelper::restoreHostContext();
        EXPECT_EQ(QOpenGLContext::currentContext(), &host);
        GLContextHelper::restoreHostContext();
        EXPECT_EQ(QOpenGLContext::currentContext(), &host);
        host.doneCurrent();
    });
}
