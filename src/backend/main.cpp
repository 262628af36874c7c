// corvana-backend: serves the clients' chat, token, configuration and image
// endpoints on one event loop, answered by the demo or relayed upstream.

#include "backend/BackendOptions.h"
#include "backend/ConversationStore.h"
#include "backend/DemoUpstream.h"
#include "backend/Endpoints.h"
#include "backend/HttpServer.h"
#include "backend/ImageStore.h"
#include "backend/Log.h"
#include "backend/OpenAIChatUpstream.h"
#include "backend/OpenAIResponsesUpstream.h"
#include "backend/UpstreamClient.h"
#include "platform/BuildSettings.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
const char* upstreamName(UpstreamKind kind) {
    switch (kind) {
    case UpstreamKind::Demo:
        return "demo";
    case UpstreamKind::OpenAIResponses:
        return "openai-responses";
    case UpstreamKind::OpenAIChat:
        return "openai-chat";
    }
    return "";
}
} // namespace

int main(int argc, char** argv) {
    const char* key = std::getenv("OPENAI_API_KEY");
    std::string error;
    std::optional<BackendOptions> options =
        BackendOptions::parse(std::vector<std::string>(argv + 1, argv + argc), key ? key : "",
                              BuildSettings::current(), &error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return error == BackendOptions::usage() ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    std::signal(SIGPIPE, SIG_IGN);

    const std::unique_ptr<ConversationStore> store =
        ConversationStore::open(options->databasePath, &error);
    if (!store) {
        Log::write("cannot open the conversation store " + options->databasePath + ": " + error);
        return EXIT_FAILURE;
    }
    ImageStore images;
    std::unique_ptr<UpstreamClient> client;
    std::unique_ptr<Upstream> upstream;
    if (options->upstream == UpstreamKind::Demo) {
        upstream = std::make_unique<DemoUpstream>(*store, images, options->demoDelay);
    } else {
        const std::optional<UpstreamEndpoint> endpoint =
            UpstreamEndpoint::parse(options->upstreamURL);
        if (!endpoint) {
            Log::write("the upstream URL is not an http or https URL");
            return EXIT_FAILURE;
        }
        client = std::make_unique<UpstreamClient>(*endpoint, options->upstreamKey,
                                                  options->upstreamTimeout);
        if (options->upstream == UpstreamKind::OpenAIChat)
            upstream = std::make_unique<OpenAIChatUpstream>(*client, images, options->modelOverride,
                                                            *store);
        else
            upstream =
                std::make_unique<OpenAIResponsesUpstream>(*client, images, options->modelOverride);
    }

    net::io_context context(1);
    Endpoints endpoints(*options, *upstream, images);
    HttpServer server(context, *options, endpoints);
    if (!server.listen(&error)) {
        Log::write(error);
        return EXIT_FAILURE;
    }
    options->listenPort = server.port();
    if (options->accessToken.empty())
        Log::write(
            "warning: no access token is configured (CORVANA_API_TOKEN_DEFAULT); chat requests "
            "are accepted with an empty \"apitoken\"");
    Log::write(std::string("corvana-backend listening on ") + options->listenHost + ":" +
               std::to_string(options->listenPort) + " with the " +
               upstreamName(options->upstream) + " upstream");
    server.start();

    net::signal_set stopSignals(context, SIGINT, SIGTERM);
    stopSignals.async_wait([&](const boost::system::error_code&, int) { context.stop(); });
    context.run();
    Log::write("corvana-backend stopped");
    return EXIT_SUCCESS;
}
