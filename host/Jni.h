#pragma once

#include <jni.h>

#include <string>

namespace host {

/// The process's Java VM and the JNIEnv of each native thread.
///
/// The VM is kept when the host loads the library (JNI_OnLoad) or set by a program that embeds
/// the VM. Any thread may call every function here: a thread that the VM does not know yet is
/// attached on its first `env()` and detached again when it ends, so detached worker threads can
/// call into the host freely.
class Jni {
public:
    /// Keeps `vm` for every later call; the same VM may be set again (a library loaded twice).
    static void setJavaVM(JavaVM* vm);
    static JavaVM* javaVM();

    /// The JNIEnv of the calling thread, attaching the thread when needed; nullptr (and a log
    /// line) when no VM is set or the attach fails.
    static JNIEnv* env();

    /// Threads that `env()` attached and that have not ended yet.
    static int attachedThreadCount();
    /// The process is about to end (the launcher's frame loop is over): threads that end from now
    /// on are not detached, since a detach during the VM's exit can wait for it forever.
    static void setExiting();

    /// When a Java exception is pending: logs it with `context`, clears it and returns true.
    static bool clearException(JNIEnv* env, const std::string& context);

    /// A global reference to the class named in JNI form ("org/zandu2dx/cpp/AppActivity"), looked
    /// up once and kept for the process; nullptr when it does not exist (the exception is cleared).
    static jclass findClass(JNIEnv* env, const char* className);
};

}  // namespace host
