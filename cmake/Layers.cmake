# The layers under src/ and the folders each may include: its own and those below it. Dependencies
# point downwards only: gui, win32 -> desktop -> app -> package -> collect -> net -> text, cli -> app;
# skin stands beside them (text below it, desktop and the windows above it). The desktop layer is what
# the program does in any window; a window (src/gui, Qt; src/win32, Win32) sees the core only through
# it, so of the core it may include app/ (start-up), skin/ (tint colours) and text/ (text conversions). Read by the layer check
# and by the include roots of the libraries.
set(VENDRAL_LAYERS text net collect package item run app skin cli desktop gui win32)
set(VENDRAL_LAYER_SEES_text    text)
set(VENDRAL_LAYER_SEES_net     net text)
set(VENDRAL_LAYER_SEES_collect collect net text)
set(VENDRAL_LAYER_SEES_package package text)
set(VENDRAL_LAYER_SEES_item    item package collect net text)
set(VENDRAL_LAYER_SEES_run     run item package collect net text)
set(VENDRAL_LAYER_SEES_app     app run item package collect net text)
set(VENDRAL_LAYER_SEES_skin    skin text)
set(VENDRAL_LAYER_SEES_cli     cli app run item package collect net text)
set(VENDRAL_LAYER_SEES_desktop desktop app run item package collect net text skin)
set(VENDRAL_LAYER_SEES_gui     gui desktop app text skin)
set(VENDRAL_LAYER_SEES_win32   win32 desktop app text skin)
# The layers that must stay free of any window toolkit: no Qt header (no layer but gui may include
# one) and no header of the Windows window system, so that every window can stand on them.
set(VENDRAL_TOOLKIT_FREE_LAYERS desktop)
set(VENDRAL_WINDOW_SYSTEM_HEADERS windows.h winuser.h windowsx.h commctrl.h commdlg.h shellapi.h shlobj.h)
