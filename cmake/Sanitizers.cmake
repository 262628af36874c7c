# -DCORVANA_SANITIZE=ON builds every target with ASan and UBSan; any report aborts.
if(CORVANA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    # Boost.Asio reuses the memory of finished coroutine frames, which would
    # hide a use after free of a frame from ASan.
    add_compile_definitions(BOOST_ASIO_DISABLE_AWAITABLE_FRAME_RECYCLING)
    # With the instrumentation GCC's -Wmaybe-uninitialized flags members that
    # are set on every path (the inactive alternatives of a std::variant moved
    # into a std::optional); the plain build keeps the warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-maybe-uninitialized)
    endif()
endif()
