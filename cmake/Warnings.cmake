# nv_target_warnings(target): our code builds without warnings at -Wall -Wextra.
function(nv_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
