/*
 * Keeps linked GL programs for reuse in a process-wide list, grouped by the share group in which
 * their names are valid. give() puts a program in under its key, and take() moves it out again and
 * resets its uniforms, so a program is either in the pool or with its holder. One mutex guards the
 * list and is released before any GL call, since programs are zeroed or deleted after they have
 * left it. Groups without contexts are purged on the way into each operation that uses the list.
 */
#include "gl/GLProgramPool.h"

#include <QOpenGLContext>
#include <QPointer>

#include <algorithm>
#include <mutex>
#include <vector>

#include "gl/Driver.h"

namespace NQVideoEngine {
namespace Core {

namespace {

#ifndef GL_SAMPLER_2D_RECT
// Fallbacks for GL headers without these names, which zeroUniforms() uses as case labels.
#define GL_SAMPLER_2D_RECT 0x8B63
#endif
#ifndef GL_SAMPLER_EXTERNAL_OES
#define GL_SAMPLER_EXTERNAL_OES 0x8D66
#endif

struct Kept {
    std::string key;
    GLuint program = 0;
};

// The QPointer turns null when Qt destroys the group, so a later group at the same address cannot
// match this entry and inherit dead names.
struct GroupPrograms {
    QPointer<QOpenGLContextGroup> group;
    std::vector<Kept> programs;
};

std::mutex gMutex;
std::vector<GroupPrograms> gGroups;

// Counts over all groups, as kMaxPrograms limits the whole pool and not each group. The caller
// holds gMutex.
size_t keptCount()
{
    size_t n = 0;
    for (const GroupPrograms& g : gGroups) {
        n += g.programs.size();
    }
    return n;
}

// Under gMutex: forgets the groups that are gone or have no context left (no GL call: their names are dead).
void purge()
{
    gGroups.erase(std::remove_if(gGroups.begin(), gGroups.end(),
                      [](const GroupPrograms& g) { return g.group.isNull() || g.group->shares().isEmpty(); }),
        gGroups.end());
}

// Call under gMutex with a non-null group. The result points into gGroups, so it is good only
// until that vector changes or the lock is released.
GroupPrograms* entryOf(QOpenGLContextGroup* group)
{
    for (GroupPrograms& g : gGroups) {
        if (g.group.data() == group) {
            return &g;
        }
    }
    return nullptr;
}

// Sets every active uniform of program to zero; false when a uniform is of a kind this does not know (unsigned
// and non-square matrix kinds: the function table has no setters for them).
bool zeroUniforms(GLuint program)
{
    OpenGLSuite* gl = Driver::GL();
    GLint previous = 0;
    // The glUniform calls act on the program in use, so this one is made current and the caller's
    // is put back at the end.
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    gl->glUseProgram(program);
    GLint count = 0;
    GLint longest = 0;
    gl->glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    gl->glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // The reported length includes the terminating zero but is 0 for a program without uniforms;
    // max() keeps the buffer non-empty.
    std::vector<GLchar> name(static_cast<size_t>(std::max(longest, 1)) + 1, 0);
    std::vector<GLfloat> zeros;
    std::vector<GLint> intZeros;
    bool known = true;
    for (GLint i = 0; i < count && known; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl->glGetActiveUniform(
            program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length, &size, &type, name.data());
        const GLint location = gl->glGetUniformLocation(program, name.data());
        if (location < 0 || size <= 0) {
            // Members of uniform blocks have no location: their values live in buffers, not in the program.
            continue;
        }
        // size is the array length, and 16 values per element fit the largest kind, a 4x4 matrix.
        // A vec4[3] gets 48 zeros and uses 12. The arrays grow to the largest need and are shared
        // by all uniforms.
        const size_t n = static_cast<size_t>(size) * 16;
        if (zeros.size() < n) {
            zeros.assign(n, 0.0f);
            intZeros.assign(n, 0);
        }
        // Fetched after the resize above, which may have moved the storage.
        const GLfloat* f = zeros.data();
        const GLint* k = intZeros.data();
        switch (type) {
        case GL_FLOAT:
            gl->glUniform1fv(location, size, f);
            break;
        case GL_FLOAT_VEC2:
            gl->glUniform2fv(location, size, f);
            break;
        case GL_FLOAT_VEC3:
            gl->glUniform3fv(location, size, f);
            break;
        case GL_FLOAT_VEC4:
            gl->glUniform4fv(location, size, f);
            break;
        // Samplers are set as integers, GL accepting no float setter for them; 0 is texture unit
        // 0, their value after linking.
        case GL_INT:
        case GL_BOOL:
        case GL_SAMPLER_2D:
        case GL_SAMPLER_3D:
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_2D_SHADOW:
        case GL_SAMPLER_2D_ARRAY:
        case GL_SAMPLER_2D_ARRAY_SHADOW:
        case GL_SAMPLER_CUBE_SHADOW:
        case GL_SAMPLER_2D_RECT:
        case GL_SAMPLER_EXTERNAL_OES:
        case GL_INT_SAMPLER_2D:
        case GL_INT_SAMPLER_3D:
        case GL_INT_SAMPLER_CUBE:
        case GL_INT_SAMPLER_2D_ARRAY:
        case GL_UNSIGNED_INT_SAMPLER_2D:
        case GL_UNSIGNED_INT_SAMPLER_3D:
        case GL_UNSIGNED_INT_SAMPLER_CUBE:
        case GL_UNSIGNED_INT_SAMPLER_2D_ARRAY:
            gl->glUniform1iv(location, size, k);
            break;
        case GL_INT_VEC2:
        case GL_BOOL_VEC2:
            gl->glUniform2iv(location, size, k);
            break;
        case GL_INT_VEC3:
        case GL_BOOL_VEC3:
            gl->glUniform3iv(location, size, k);
            break;
        case GL_INT_VEC4:
        case GL_BOOL_VEC4:
            gl->glUniform4iv(location, size, k);
            break;
        case GL_FLOAT_MAT2:
            gl->glUniformMatrix2fv(location, size, GL_FALSE, f);
            break;
        case GL_FLOAT_MAT3:
            gl->glUniformMatrix3fv(location, size, GL_FALSE, f);
            break;
        case GL_FLOAT_MAT4:
            gl->glUniformMatrix4fv(location, size, GL_FALSE, f);
            break;
        default:
            // Ends the loop with some uniforms possibly still set, so take() must not hand this
            // program out.
            known = false;
            break;
        }
    }
    // Also reached after an unknown kind, so the program is no longer in use here when take()
    // deletes it.
    gl->glUseProgram(static_cast<GLuint>(previous));
    return known;
}

} // namespace

QOpenGLContextGroup* GLProgramPool::currentGroup()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context != nullptr ? context->shareGroup() : nullptr;
}

GLuint GLProgramPool::take(const std::string& key)
{
    QOpenGLContextGroup* group = currentGroup();
    if (group == nullptr || key.empty()) {
        return 0;
    }
    GLuint program = 0;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        purge();
        GroupPrograms* entry = entryOf(group);
        if (entry == nullptr) {
            return 0;
        }
        // Searches from the back: several programs may share a key, and the one given last is
        // taken first.
        auto it = std::find_if(
            entry->programs.rbegin(), entry->programs.rend(), [&](const Kept& k) { return k.key == key; });
        if (it == entry->programs.rend()) {
            return 0;
        }
        program = it->program;
        // A reverse iterator's base() is one element further on, hence the step. With A, B, C and
        // it at B, it.base() is C and std::next(it).base() is B.
        entry->programs.erase(std::next(it).base());
    }
    // Needs no lock: the program has left the list, so no other thread can take it.
    if (!zeroUniforms(program)) {
        Driver::GL()->glDeleteProgram(program);
        return 0;
    }
    return program;
}

void GLProgramPool::give(GLuint program, const std::string& key, QOpenGLContextGroup* group)
{
    if (program == 0) {
        return;
    }
    QOpenGLContextGroup* current = currentGroup();
    if (current == nullptr || current != group) {
        // Its group is not current here: the name means nothing (or another program) in this context.
        return;
    }
    if (!key.empty()) {
        std::lock_guard<std::mutex> lock(gMutex);
        // Purging first keeps programs of dead groups from counting against the limit.
        purge();
        // With 255 programs kept this one still fits; with 256 it is deleted below and the older
        // ones stay.
        if (keptCount() < kMaxPrograms) {
            GroupPrograms* entry = entryOf(group);
            if (entry == nullptr) {
                gGroups.push_back(GroupPrograms{QPointer<QOpenGLContextGroup>(group), {}});
                // Fetched after push_back, which may move the entries.
                entry = &gGroups.back();
            }
            entry->programs.push_back(Kept{key, program});
            return;
        }
    }
    // Reached for an empty key or a full pool. The group was found current above, so the name is
    // valid here.
    Driver::GL()->glDeleteProgram(program);
}

size_t GLProgramPool::size()
{
    QOpenGLContextGroup* group = currentGroup();
    std::lock_guard<std::mutex> lock(gMutex);
    purge();
    const GroupPrograms* entry = group != nullptr ? entryOf(group) : nullptr;
    return entry != nullptr ? entry->programs.size() : 0;
}

void GLProgramPool::clear()
{
    QOpenGLContextGroup* group = currentGroup();
    if (group == nullptr) {
        return;
    }
    // Swapped out under the lock and deleted after it. The group's entry stays, empty, for later
    // programs.
    std::vector<Kept> programs;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        purge();
        if (GroupPrograms* entry = entryOf(group)) {
            programs.swap(entry->programs);
        }
    }
    for (const Kept& k : programs) {
        Driver::GL()->glDeleteProgram(k.program);
    }
}

} // namespace Core
} // namespace NQVideoEngine
