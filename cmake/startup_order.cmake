# The release build of Kiv Control lays the code it runs from its start to its idle out together,
# at the front of its text. The kernel maps an executable's code into a process in blocks of
# 64 KiB around each page it runs, so code run at start scattered among code run only when a
# window opens made the whole 7 MB of the application's text resident in an idle process, though
# it runs about 2 MB of it. Each function of the application's own code gets a section of its
# own, and lld places the functions named in app/startup-order.txt first, in that order
# (scripts/order-startup-code regenerates it); a function not named there, new or renamed, keeps
# its place after them, so a list behind the code costs memory, never correctness. The sanitizer,
# test and fuzz builds are laid out as before.
find_program(KIV_LLD_PROGRAM ld.lld)
if(KIV_LLD_PROGRAM AND NOT KIV_SANITIZE AND NOT KIV_FUZZ AND CMAKE_BUILD_TYPE MATCHES "Rel")
  set(KIV_STARTUP_ORDER ON)
else()
  set(KIV_STARTUP_ORDER OFF)
endif()

# For the targets defined after it in the calling folder and below it.
macro(kiv_compile_for_startup_order)
  if(KIV_STARTUP_ORDER)
    add_compile_options(-ffunction-sections)
  endif()
endmacro()

function(kiv_link_in_startup_order target order_file)
  if(KIV_STARTUP_ORDER)
    target_link_options(${target} PRIVATE -fuse-ld=lld "LINKER:--symbol-ordering-file=${order_file}"
                        "LINKER:--no-warn-symbol-ordering")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${order_file}")
  endif()
endfunction()
