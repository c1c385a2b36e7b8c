#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOpenGLContext>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "../tools/TemplateRender.h"
#include "MediaBench.h"

// The main function of a benchmark that plays templates as the tools do: an application and the tools' offscreen
// GL context (handed to the benchmarks through context), then every registered benchmark; the scratch folder goes
// afterwards. Needs a display (run under xvfb-run).
inline int runTemplateBenchmarks(int argc, char** argv, QOpenGLContext*& context)
{
    if (getenv("DISPLAY") == nullptr && getenv("QT_QPA_PLATFORM") == nullptr) {
        fprintf(stderr, "no DISPLAY: run under xvfb-run\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    int status = 0;
    {
        nqtool::OffscreenGL gl;
        std::string error;
        if (!gl.create(error)) {
            fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        context = gl.context();
        benchmark::Initialize(&argc, argv);
        try {
            benchmark::RunSpecifiedBenchmarks();
        } catch (const std::exception& e) {
            fprintf(stderr, "%s\n", e.what());
            status = 1;
        }
        benchmark::Shutdown();
        context = nullptr;
    }
    mediabench::removeWorkDir();
    return status;
}
