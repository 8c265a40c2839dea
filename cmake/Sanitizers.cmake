# Instrumentation applied to every target of the build, the interpreter and physics sources included.
# Debug information is line tables only (-g1): what the sanitizers' reports print, at three quarters
# of the compile time of full debug information.
if(FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -g1 -O1)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(SANITIZE)
  # GCC's undefined group leaves out float-to-integer overflow, which script numbers reach.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow
    -fno-omit-frame-pointer -g1 -O1)
  # Executables are not position independent: the sanitizers' metadata gives a position-independent
  # test program a million relocations, half of the start of each of the thousand processes the
  # tests start.
  add_link_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow
    -no-pie)
elseif(THREAD_SANITIZE)
  add_compile_options(-fsanitize=thread -g1 -O1)
  add_link_options(-fsanitize=thread)
endif()
