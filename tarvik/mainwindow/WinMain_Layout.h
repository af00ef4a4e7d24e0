// The rows the main window's controls are made from (used by WinMain_Layout*.cpp only).
#pragma once

#include "tarvik/mainwindow/ControlSpec.h"
#include "tarvik/mainwindow/WinMain.h"
