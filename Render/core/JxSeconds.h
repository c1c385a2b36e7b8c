#pragma once

// Comparison and conversion of times held as seconds in double precision.
namespace NQVideoEngine {
namespace Core {

// The time tolerance: 1e-6 held in single precision, compared in double precision.
extern const float kJxSecondsEpsilon;

bool JxSecondsIsValid(const double& t);
bool JxMilliSecondsIsValid(const long long& ms);
bool JxSecondsIsMax(const double& t);
bool JxSecondsIsMin(const double& t);

int JxSecondsCompare(const double& a, const double& b);
bool JxSecondsIsZero(const double& t, bool useEps);
bool JxSecondsEqual(const double& a, const double& b, bool useEps);
bool JxSecondsEqual(const double& a, const double& b, const double& epsilon);
bool JxSecondsGreaterThan(const double& a, const double& b, bool useEps);
bool JxSecondsGEqualThan(const double& a, const double& b, bool useEps);
bool JxSecondsLessThan(const double& a, const double& b, bool useEps);
bool JxSecondsLEqualThan(const double& a, const double& b, bool useEps);

double JxSecondsGetMax(const double& a, const double& b);
double JxSecondsGetMin(const double& a, const double& b);
double JxSecondsClamp(const double& t, const double& lo, const double& hi);
double JxSecondsMod(const double& a, const double& b, bool useEps);

// The conversions to integers give 0 for NaN and saturate beyond the 64-bit range; a NaN or infinite argument
// is logged as an error. Frames at a rate that gives no finite time are 0 seconds, also logged.
double JxSecondsFromMilli(long long ms);
long long JxSeconds2Milli(const double& t);
double JxSecondsFromMicro(long long us);
long long JxSeconds2Micro(const double& t);
long long JxSeconds2Frames(const double& t, double fps, bool roundUp);
double JxSecondsFromFrames(long long frame, double fps);

} // namespace Core
} // namespace NQVideoEngine
