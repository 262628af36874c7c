# The Text-to-Speech service's messages and gRPC stubs, generated at build time
# by Debian's protoc and grpc_cpp_plugin from the vendored definitions in
# third_party/googleapis, into the library corvana_texttospeech_protos.
# Its headers are included as "google/cloud/texttospeech/v1/cloud_tts.grpc.pb.h".
find_package(Protobuf REQUIRED)
find_package(gRPC CONFIG REQUIRED)
find_program(CORVANA_GRPC_CPP_PLUGIN grpc_cpp_plugin REQUIRED)

set(googleapis_dir ${PROJECT_SOURCE_DIR}/third_party/googleapis)
set(protos_out ${CMAKE_BINARY_DIR}/generated/googleapis)
set(proto_files
    google/api/annotations.proto
    google/api/client.proto
    google/api/field_behavior.proto
    google/api/http.proto
    google/api/launch_stage.proto
    google/api/resource.proto
    google/cloud/texttospeech/v1/cloud_tts.proto)

set(generated_sources)
foreach(proto IN LISTS proto_files)
    string(REGEX REPLACE "\\.proto$" "" stem ${proto})
    set(outputs ${protos_out}/${stem}.pb.cc ${protos_out}/${stem}.pb.h)
    set(plugin_arguments)
    # Only the service's own file declares a service; its stubs come from the plugin.
    if(proto MATCHES "texttospeech")
        list(APPEND outputs ${protos_out}/${stem}.grpc.pb.cc ${protos_out}/${stem}.grpc.pb.h)
        set(plugin_arguments --grpc_out=${protos_out}
                             --plugin=protoc-gen-grpc=${CORVANA_GRPC_CPP_PLUGIN})
    endif()
    add_custom_command(
        OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${protos_out}
        COMMAND protobuf::protoc --proto_path=${googleapis_dir} --cpp_out=${protos_out}
                ${plugin_arguments} ${googleapis_dir}/${proto}
        DEPENDS ${googleapis_dir}/${proto} protobuf::protoc
        COMMENT "Generating C++ from ${proto}"
        VERBATIM)
    list(FILTER outputs INCLUDE REGEX "\\.cc$")
    list(APPEND generated_sources ${outputs})
endforeach()

# Generated code: built without the project's warning flags.
add_library(corvana_texttospeech_protos STATIC ${generated_sources})
set_target_properties(corvana_texttospeech_protos PROPERTIES AUTOMOC OFF)
target_include_directories(corvana_texttospeech_protos SYSTEM PUBLIC ${protos_out})
target_link_libraries(corvana_texttospeech_protos PUBLIC protobuf::libprotobuf gRPC::grpc++)
