#pragma once

#include "basemaps/plugin/vector_plugin.h"

// The eight `FF_` functions of a vector plug-in, all handed to its `VectorPlugin`. They cross a C edge, so they carry
// C++ values only as the program and its plug-ins agree in `imaging/format_plugin.h`; each module is built with the
// same compiler and library as the program.
#define CORVANE_VECTOR_PLUGIN_EXPORTS(plugin)                                                                    \
  _Pragma("clang diagnostic push") _Pragma("clang diagnostic ignored \"-Wreturn-type-c-linkage\"") extern "C" {  \
    __attribute__((visibility("default"))) imaging::FFHandle FF_FileOpen(imaging::FFVariant path) {              \
      return (plugin).Open(path);                                                                                \
    }                                                                                                            \
    __attribute__((visibility("default"))) bool FF_FileClose(imaging::FFHandle file) {                           \
      return (plugin).Close(file);                                                                               \
    }                                                                                                            \
    __attribute__((visibility("default"))) imaging::FFVariant FF_FileFilter() {                                  \
      return (plugin).Filter();                                                                                  \
    }                                                                                                            \
    __attribute__((visibility("default"))) int FF_GetLastError() {                                               \
      return (plugin).LastError();                                                                               \
    }                                                                                                            \
    __attribute__((visibility("default"))) bool FF_IsGeodetic(imaging::FFHandle file) {                          \
      return (plugin).IsGeodetic(file);                                                                          \
    }                                                                                                            \
    __attribute__((visibility("default"))) geometry::CCADElement* FF_ReadFeature(imaging::FFHandle file, bool) { \
      return (plugin).ReadFeature(file);                                                                         \
    }                                                                                                            \
    __attribute__((visibility("default"))) int FF_GetLoadProgress(imaging::FFHandle file) {                      \
      return (plugin).GetLoadProgress(file);                                                                     \
    }                                                                                                            \
    __attribute__((visibility("default"))) bool FF_HasRandomAccess(imaging::FFHandle) {                          \
      return false;                                                                                              \
    }                                                                                                            \
  }                                                                                                              \
  _Pragma("clang diagnostic pop")
