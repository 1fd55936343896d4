/*
 * Drives the JDK's BufferedImage and ImageIO classes over JNI to write and read picture files for
 * tests. Both directions turn the path into a java.io.File and move the pixels as one int array,
 * stored row by row with the width as row stride. A Java exception raised on the way is cleared
 * and becomes a plain failure result, so the caller can go on using the same JNIEnv.
 */
#include "JavaPictures.h"

#include "host/Jni.h"
#include "host/JniString.h"
#include "host/LocalRef.h"

namespace hosttest {
namespace {

using host::LocalRef;

LocalRef<jobject> newFile(JNIEnv* env, const std::string& path) {
    LocalRef<jclass> fileClass(env, env->FindClass("java/io/File"));
    jmethodID init = env->GetMethodID(fileClass.get(), "<init>", "(Ljava/lang/String;)V");
    LocalRef<jstring> name = host::JniString::toJava(env, path);
    return LocalRef<jobject>(env, env->NewObject(fileClass.get(), init, name.get()));
}

}  // namespace

bool writeTwoColourPng(JNIEnv* env, const std::string& path, int width, int height, uint32_t left,
                       uint32_t right) {
    LocalRef<jclass> imageClass(env, env->FindClass("java/awt/image/BufferedImage"));
    jmethodID init = env->GetMethodID(imageClass.get(), "<init>", "(III)V");
    jmethodID setRgb = env->GetMethodID(imageClass.get(), "setRGB", "(IIII[III)V");
    // The value of BufferedImage.TYPE_INT_RGB, which has no alpha channel: the top byte of the
    // given colours is not kept.
    const jint kTypeIntRgb = 1;
    LocalRef<jobject> image(env,
                            env->NewObject(imageClass.get(), init, width, height, kTypeIntRgb));
    std::vector<jint> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The half is rounded down, so an odd width gives the middle column to the right
            // colour: with width 5, columns 0 and 1 are left and 2 to 4 are right.
            pixels[static_cast<size_t>(y) * width + x] =
                static_cast<jint>(x < width / 2 ? left : right);
        }
    }
    LocalRef<jintArray> array(env, env->NewIntArray(static_cast<jsize>(pixels.size())));
    env->SetIntArrayRegion(array.get(), 0, static_cast<jsize>(pixels.size()), pixels.data());
    env->CallVoidMethod(image.get(), setRgb, 0, 0, width, height, array.get(), 0, width);

    LocalRef<jclass> io(env, env->FindClass("javax/imageio/ImageIO"));
    jmethodID write = env->GetStaticMethodID(
        io.get(), "write", "(Ljava/awt/image/RenderedImage;Ljava/lang/String;Ljava/io/File;)Z");
    LocalRef<jstring> format = host::JniString::toJava(env, "png");
    LocalRef<jobject> file = newFile(env, path);
    jboolean written =
        env->CallStaticBooleanMethod(io.get(), write, image.get(), format.get(), file.get());
    // ImageIO.write can also return false without throwing, when no writer takes the format, so
    // both signs are checked. The exception check stands first so that a pending exception is
    // cleared in either case.
    return !host::Jni::clearException(env, "writing a test picture") && written == JNI_TRUE;
}

std::optional<Picture> readPicture(JNIEnv* env, const std::string& path) {
    LocalRef<jclass> io(env, env->FindClass("javax/imageio/ImageIO"));
    jmethodID read =
        env->GetStaticMethodID(io.get(), "read", "(Ljava/io/File;)Ljava/awt/image/BufferedImage;");
    LocalRef<jobject> file = newFile(env, path);
    LocalRef<jobject> image(env, env->CallStaticObjectMethod(io.get(), read, file.get()));
    // ImageIO.read throws when the file cannot be read and returns null when no reader knows its
    // format; both end as no picture.
    if (host::Jni::clearException(env, "reading a test picture") || !image)
        return std::nullopt;

    LocalRef<jclass> imageClass(env, env->GetObjectClass(image.get()));
    Picture picture;
    picture.width =
        env->CallIntMethod(image.get(), env->GetMethodID(imageClass.get(), "getWidth", "()I"));
    picture.height =
        env->CallIntMethod(image.get(), env->GetMethodID(imageClass.get(), "getHeight", "()I"));
    jmethodID getRgb = env->GetMethodID(imageClass.get(), "getRGB", "(IIII[III)[I");
    jsize count = picture.width * picture.height;
    LocalRef<jintArray> array(env, env->NewIntArray(count));
    // getRGB fills the array passed in and returns that same array, so the pixels are read from
    // `array` below.
    LocalRef<jobject> filled(
        env, env->CallObjectMethod(image.get(), getRgb, 0, 0, picture.width, picture.height,
                                   array.get(), 0, picture.width));
    if (host::Jni::clearException(env, "reading pixels"))
        return std::nullopt;
    picture.argb.resize(static_cast<size_t>(count));
    env->GetIntArrayRegion(array.get(), 0, count, reinterpret_cast<jint*>(picture.argb.data()));
    return picture;
}

}  // namespace hosttest
