#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#include "gl/Driver.h"
#include "gl/GLContext.h"

// The main function of a GL benchmark: an application and an offscreen context current on this thread, then
// every registered benchmark. Needs a display (run under xvfb-run).
inline int runGLBenchmarks(int argc, char** argv)
{
    using namespace NQVideoEngine::Core;
    if (getenv("DISPLAY") == nullptr && getenv("QT_QPA_PLATFORM") == nullptr) {
        fprintf(stderr, "no DISPLAY: run under xvfb-run\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    void* context = GLContextGet(64, 64, nullptr);
    if (!GLContextMakeCurrent(context)) {
        fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    fprintf(stderr, "GL_VERSION %s\nGL_RENDERER %s\n", Driver::GL()->glGetString(GL_VERSION),
        Driver::GL()->glGetString(GL_RENDERER));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GLContextDoneUse(context);
    return 0;
}
