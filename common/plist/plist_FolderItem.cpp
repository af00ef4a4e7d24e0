// Documents constructed on the framework's file items.
#include "common/plist/plist.h"

#include "framework/core/FolderItem.h"

plist::plist(const fw::FolderItem &file) : plist(file.Path(), file.Path()) {}

plist::plist(const fw::FolderItem &target, const fw::FolderItem &templ)
    : plist(target.Path(), templ.Path()) {}
