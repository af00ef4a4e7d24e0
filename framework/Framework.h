// The platform layer: include this one header.
#pragma once

#include "Application.h"
#include "Control.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Events.h"
#include "Graphics.h"
#include "ListBox.h"
#include "Menu.h"
#include "Timer.h"
#include "Window.h"

// Core half (databases, dates, formatting, paths, files, threads, IPC).
#include "Database.h"
#include "Date.h"
#include "Format.h"
#include "Paths.h"
#include "FolderItem.h"
#include "Thread.h"
#include "IpcSocket.h"
