# nv_embed_resources(<target> VERSION a.b.c.d [PRODUCT_VERSION a.b.c.d]
#                    [PRODUCT_VERSION_TEXT text] [ICON file.png])
#
# Puts a version record (file and product version, four 16-bit numbers each,
# plus a product-version text) and optionally an icon into the ELF section
# ".nvres" of <target>, where NvGetFileVersionInfo and NvGetFileIcon
# (nvplatform/resources.h) read them back by path. PRODUCT_VERSION defaults to
# VERSION, PRODUCT_VERSION_TEXT to the product version written out. The bytes
# follow the layout described in platform/src/resources/ResourceBlock.h.
# A changed icon file makes CMake configure again.

# Appends the little-endian bytes of value (bytes wide) to the list in out.
# (Names inside these helpers start with _nvr_ so that they never hide the
# caller's list variable.)
function(_nv_res_number _nvr_value _nvr_width _nvr_out)
  set(_nvr_list ${${_nvr_out}})
  foreach(_nvr_i RANGE 1 ${_nvr_width})
    math(EXPR _nvr_byte "${_nvr_value} & 255" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR _nvr_value "${_nvr_value} >> 8")
    list(APPEND _nvr_list ${_nvr_byte})
  endforeach()
  set(${_nvr_out} ${_nvr_list} PARENT_SCOPE)
endfunction()

# Appends the bytes of a hexadecimal string ("a1b2...") to the list in out.
function(_nv_res_hex _nvr_hex _nvr_out)
  set(_nvr_list ${${_nvr_out}})
  string(REGEX MATCHALL "[0-9a-fA-F][0-9a-fA-F]" _nvr_pairs "${_nvr_hex}")
  foreach(_nvr_pair IN LISTS _nvr_pairs)
    list(APPEND _nvr_list 0x${_nvr_pair})
  endforeach()
  set(${_nvr_out} ${_nvr_list} PARENT_SCOPE)
endfunction()

# Appends zero bytes until the list's length (counted from the block start)
# is a multiple of 4.
function(_nv_res_pad _nvr_out)
  set(_nvr_list ${${_nvr_out}})
  list(LENGTH _nvr_list _nvr_n)
  math(EXPR _nvr_rest "(4 - ${_nvr_n} % 4) % 4")
  if(_nvr_rest GREATER 0)
    foreach(_nvr_i RANGE 1 ${_nvr_rest})
      list(APPEND _nvr_list 0x00)
    endforeach()
  endif()
  set(${_nvr_out} ${_nvr_list} PARENT_SCOPE)
endfunction()

# Parses "a.b.c.d" (one to four numbers, the rest 0) into a list of four.
function(_nv_res_version _nvr_text _nvr_what _nvr_out)
  if(NOT _nvr_text MATCHES "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?$")
    message(FATAL_ERROR "nv_embed_resources: ${_nvr_what} \"${_nvr_text}\" is not a version like 1.2.3.4")
  endif()
  string(REPLACE "." ";" _nvr_parts "${_nvr_text}")
  list(LENGTH _nvr_parts _nvr_n)
  while(_nvr_n LESS 4)
    list(APPEND _nvr_parts 0)
    math(EXPR _nvr_n "${_nvr_n} + 1")
  endwhile()
  foreach(_nvr_part IN LISTS _nvr_parts)
    string(LENGTH "${_nvr_part}" _nvr_digits)
    if(_nvr_digits GREATER 5 OR _nvr_part GREATER 65535)
      message(FATAL_ERROR "nv_embed_resources: ${_nvr_what} \"${_nvr_text}\" has a number above 65535")
    endif()
  endforeach()
  set(${_nvr_out} ${_nvr_parts} PARENT_SCOPE)
endfunction()

function(nv_embed_resources target)
  cmake_parse_arguments(ARG "" "VERSION;PRODUCT_VERSION;PRODUCT_VERSION_TEXT;ICON" "" ${ARGN})
  if(NOT TARGET ${target})
    message(FATAL_ERROR "nv_embed_resources: no target ${target}")
  endif()
  if(NOT ARG_VERSION)
    message(FATAL_ERROR "nv_embed_resources(${target}): VERSION is required")
  endif()
  if(NOT ARG_PRODUCT_VERSION)
    set(ARG_PRODUCT_VERSION ${ARG_VERSION})
  endif()
  _nv_res_version("${ARG_VERSION}" VERSION file_version)
  _nv_res_version("${ARG_PRODUCT_VERSION}" PRODUCT_VERSION product_version)
  if(NOT DEFINED ARG_PRODUCT_VERSION_TEXT)
    string(REPLACE ";" "." ARG_PRODUCT_VERSION_TEXT "${product_version}")
  endif()
  string(HEX "${ARG_PRODUCT_VERSION_TEXT}" text_hex)
  string(LENGTH "${text_hex}" text_hex_length)
  math(EXPR text_bytes "${text_hex_length} / 2")
  if(text_bytes GREATER 127)
    message(FATAL_ERROR "nv_embed_resources(${target}): PRODUCT_VERSION_TEXT is longer than 127 bytes")
  endif()

  set(entries 1)
  if(ARG_ICON)
    get_filename_component(icon "${ARG_ICON}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT EXISTS "${icon}")
      message(FATAL_ERROR "nv_embed_resources(${target}): icon ${icon} not found")
    endif()
    file(SIZE "${icon}" icon_size)
    file(READ "${icon}" icon_hex HEX)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${icon}")
    set(entries 2)
  endif()

  # Header, then the version entry, then the icon entry.
  set(bytes)
  string(HEX "NVRSRC01" magic_hex)
  _nv_res_hex("${magic_hex}" bytes)
  _nv_res_number(${entries} 4 bytes)
  _nv_res_number(1 4 bytes)
  math(EXPR version_length "16 + ${text_bytes}")
  _nv_res_number(${version_length} 4 bytes)
  foreach(n IN LISTS file_version product_version)
    _nv_res_number(${n} 2 bytes)
  endforeach()
  _nv_res_hex("${text_hex}" bytes)
  _nv_res_pad(bytes)
  if(ARG_ICON)
    _nv_res_number(2 4 bytes)
    _nv_res_number(${icon_size} 4 bytes)
    _nv_res_hex("${icon_hex}" bytes)
    _nv_res_pad(bytes)
  endif()
  list(JOIN bytes "," initializer)
  # Sixteen bytes to a line keeps the generated file readable.
  string(REGEX REPLACE "((0x[0-9a-fA-F]+,){16})" "\\1\n  " initializer "${initializer}")

  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  if("C" IN_LIST languages)
    set(extension c)
  else()
    set(extension cpp)
  endif()
  set(source "${CMAKE_CURRENT_BINARY_DIR}/nvres/${target}_resources.${extension}")
  set(content "/* Version record and icon of ${target}, written by nv_embed_resources. */
__attribute__((used, section(\".nvres\"), aligned(4)))
static const unsigned char nv_embedded_resources[] = {
  ${initializer}
};
")
  # Written only when it changes, so an unchanged record rebuilds nothing.
  file(CONFIGURE OUTPUT "${source}" CONTENT "${content}" @ONLY)
  target_sources(${target} PRIVATE "${source}")
endfunction()
