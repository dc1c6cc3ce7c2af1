# bwc_compile_dialog_template(TARGET JSON)
#
# A form template stays one JSON file, compiled in as the resource
# ":/dialogs/<name>.json". This also turns it into a C++ table at configure
# time (CMake re-runs when the JSON changes), which every program linking
# TARGET carries, so that start-up copies the template instead of parsing it.
# The table records the MD5 of the JSON it was made from: LoadDialogTemplate
# uses it only while the resource is that very JSON, and reads any other as
# JSON, so swapping the resource (as the tests do) works as before.
function(bwc_compile_dialog_template target json)
  get_filename_component(name ${json} NAME_WE)
  file(READ ${json} text)
  file(MD5 ${json} md5)
  file(SIZE ${json} size)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${json})

  # A text as a C++ literal that no character of it can end.
  macro(bwc_literal out value)
    set(${out} "R\"bwc(${value})bwc\"")
  endmacro()
  macro(bwc_optional out item key)
    string(JSON ${out} ERROR_VARIABLE missing GET "${text}" items ${item} ${key})
    if(missing OR NOT ${out})
      set(${out} false)
    else()
      set(${out} true)
    endif()
  endmacro()

  string(JSON caption GET "${text}" caption)
  string(JSON font GET "${text}" font)
  set(rect)
  foreach(key x y width height)
    string(JSON value GET "${text}" ${key})
    list(APPEND rect ${value})
  endforeach()
  list(JOIN rect ", " rect)
  bwc_literal(caption "${caption}")
  bwc_literal(font "${font}")

  set(items "")
  string(JSON count LENGTH "${text}" items)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON id GET "${text}" items ${i} id)
    string(JSON kind GET "${text}" items ${i} class)
    string(JSON label GET "${text}" items ${i} text)
    set(box)
    foreach(key x y width height)
      string(JSON value GET "${text}" items ${i} ${key})
      list(APPEND box ${value})
    endforeach()
    list(JOIN box ", " box)
    bwc_optional(tabstop ${i} tabstop)
    bwc_optional(centre ${i} centre)
    bwc_optional(border ${i} border)
    bwc_literal(kind "${kind}")
    bwc_literal(label "${label}")
    string(APPEND items "    {${id}, ${kind}, ${label}, {${box}}, ${tabstop}, ${centre}, ${border}},\n")
  endforeach()

  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}_template.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT [==[
// Made by bwc_compile_dialog_template from @json@; do not edit.
#include "CompiledDialog.h"

#include <iterator>

namespace {

const CompiledDialogItem items[] = {
@items@};

const CompiledDialog dialog = {
    "@name@", @caption@, @font@, {@rect@}, items, std::size(items), @size@, "@md5@",
};

[[maybe_unused]] const bool registered = RegisterDialogTemplate(dialog);

} // namespace
]==] @ONLY)
  # In every program that links the target, not only when something refers
  # to it: the table registers itself.
  target_sources(${target} INTERFACE ${source})
endfunction()
