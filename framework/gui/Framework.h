// The platform layer: include this one header.
#pragma once

#include "framework/core/Timer.h"
#include "framework/gui/Application.h"
#include "framework/gui/Control.h"
#include "framework/gui/Controls.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"
#include "framework/gui/Graphics.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Menu.h"
#include "framework/gui/Window.h"

// Core half (databases, dates, formatting, paths, files, threads, IPC).
#include "framework/core/Database.h"
#include "framework/core/Date.h"
#include "framework/core/FolderItem.h"
#include "framework/core/Format.h"
#include "framework/core/IpcSocket.h"
#include "framework/core/Paths.h"
#include "framework/core/Thread.h"
