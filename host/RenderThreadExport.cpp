// The launcher's render thread enters the native frame loop here.
#include "org_zandu2dx_cpp_RenderThread.h"

#include "host/EngineLoop.h"
#include "host/Jni.h"
#include "host/JniString.h"

extern "C" JNIEXPORT jint JNICALL Java_org_zandu2dx_cpp_RenderThread_nativeRun(
    JNIEnv* env, jclass, jint frames, jint display, jstring screenshot, jboolean demo) {
    using Display = host::EngineLoop::Options::Display;
    host::EngineLoop::Options options;
    options.frames = frames;
    // The values of RenderThread.DISPLAY_AUTO, _WINDOW and _HEADLESS.
    options.display = display == 1   ? Display::kWindow
                      : display == 2 ? Display::kHeadless
                                     : Display::kAuto;
    options.screenshot = host::JniString::toUtf8(env, screenshot);
    options.demo = demo == JNI_TRUE;
    const int status = host::EngineLoop::run(options);
    // The launcher ends the process once the loop is over.
    host::EngineLoop::end();
    host::Jni::setExiting();
    return status;
}
