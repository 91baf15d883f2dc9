/* The platform part of the JNI header for 32-bit Windows, which the JDK on
   the build machine does not ship: exports are dllexport, native methods use
   the standard calling convention, jint is 32 and jlong 64 bits. */
#ifndef KGL_WIN32_JNI_MD_H
#define KGL_WIN32_JNI_MD_H

#ifndef JNIEXPORT
#define JNIEXPORT __declspec(dllexport)
#endif
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint;
typedef long long jlong;
typedef signed char jbyte;

#endif /* KGL_WIN32_JNI_MD_H */
