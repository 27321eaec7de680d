# The layers under src/ and the folders each may include: its own and those below it. Dependencies
# point downwards only: gui/cli -> app -> package -> collect -> net -> text; skin stands beside them
# (text below it, gui above it). Read by the layer check and by the include roots of the libraries.
set(VENDRAL_LAYERS text net collect package app skin cli gui)
set(VENDRAL_LAYER_SEES_text    text)
set(VENDRAL_LAYER_SEES_net     net text)
set(VENDRAL_LAYER_SEES_collect collect net text)
set(VENDRAL_LAYER_SEES_package package collect net text)
set(VENDRAL_LAYER_SEES_app     app package collect net text)
set(VENDRAL_LAYER_SEES_skin    skin text)
set(VENDRAL_LAYER_SEES_cli     cli app package collect net text)
set(VENDRAL_LAYER_SEES_gui     gui app package collect net text skin)
