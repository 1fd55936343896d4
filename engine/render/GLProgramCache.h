#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class GLProgram;

/// Shader programs by name: the standard ones (GLProgram::SHADER_*) made by the renderer's `init`,
/// and any the app adds. Render thread only.
class GLProgramCache {
public:
    static GLProgramCache* getInstance();

    /// Null when no program has that name.
    GLProgram* getGLProgram(const std::string& name) const;
    /// Keeps `program` (retained) under `name`, replacing one of the same name.
    void addGLProgram(GLProgram* program, const std::string& name);
    /// Builds the standard programs again (after a context loss, or to undo changes); false when
    /// one does not compile.
    bool loadDefaultGLPrograms();
    /// Drops every program; the renderer does this before its context goes away.
    void purge();

private:
    GLProgramCache() = default;
    std::map<std::string, RefPtr<GLProgram>> programs_;
};

}  // namespace engine
