# One place for the compiler options every target of ours shares.
function(tavorin_set_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(TAVORIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(TAVORIN_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                             -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(TAVORIN_BUILD_FUZZERS)
    # The fuzz build: every library carries libFuzzer's coverage instrumentation, so that a fuzz
    # target linked to them (fuzz/, the only ones that link libFuzzer itself) is guided through
    # the program's own code; optimised a little so that a run covers more inputs.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link -O1)
  endif()
endfunction()
