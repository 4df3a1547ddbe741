// Owning pointer for GObject references: releases its one reference with g_object_unref.
#pragma once

#include <glib-object.h>

#include <memory>

namespace tikra::platform::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};

template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

}  // namespace tikra::platform::gtk
