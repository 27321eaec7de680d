# Include roots per layer. A library of a layer exports, as its include folder, a folder in the build
# tree holding one link per layer it may see (<build>/layer_roots/net: net -> src/net, text ->
# src/text), so that "app/shell.h" cannot even be found from a lower layer. Consumers get the
# roots of the libraries they link, which are all below them. Relative names ("../app/shell.h")
# reach past any root; the layer check (target vendral_layers), which every layer library builds
# after, catches those.
include(Layers)

# vendral_layer_library(target layer): gives `target` the include root of `layer` and makes it build
# only after the layer check.
function(vendral_layer_library target layer)
  if(NOT layer IN_LIST VENDRAL_LAYERS)
    message(FATAL_ERROR "${layer} is not one of the layers: ${VENDRAL_LAYERS}")
  endif()
  set(root ${PROJECT_BINARY_DIR}/layer_roots/${layer})
  file(REMOVE_RECURSE ${root})  # removes the links, not what they point at
  file(MAKE_DIRECTORY ${root})
  foreach(visible IN LISTS VENDRAL_LAYER_SEES_${layer})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${visible} ${root}/${visible} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
  add_dependencies(${target} vendral_layers)
endfunction()
