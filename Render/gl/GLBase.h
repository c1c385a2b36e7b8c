#pragma once

namespace NQVideoEngine {
namespace Core {

// Base of the GL object classes.
class GLBase {
public:
    // Version code of the current context: 0 none; 1, 2 GL ES 1.x, 2.x; 3, 4, 5 GL ES 3.0, 3.1, 3.2 (5 also for
    // any other GL ES); 20 to 25 desktop 1.0 to 1.5; 26, 27 desktop 2.0, 2.1; 28 to 31 desktop 3.0 to 3.3;
    // 32 to 35 desktop 4.0 to 4.3; 36 any other desktop version.
    static int GetOpenGLVersion();
    // The version code of a GL_VERSION string (null gives 0).
    static int ParseOpenGLVersion(const char* version);
};

} // namespace Core
} // namespace NQVideoEngine
