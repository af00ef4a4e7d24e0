// Documents constructed on the framework's file items.
#include "plist.h"

#include "framework/FolderItem.h"

plist::plist(const fw::FolderItem &file) : plist(file.Path(), file.Path()) {}

plist::plist(const fw::FolderItem &target, const fw::FolderItem &templ)
    : plist(target.Path(), templ.Path()) {}
