// corvana-backend: serves the clients' chat, token, configuration and image
// endpoints on one event loop, answered by the demo or relayed upstream. The
// remembered conversations and the pictures are kept in the store: an SQLite
// file (on a thread of its own) or a PostgreSQL database shared by several
// instances (on a pool of worker threads).

#include "backend/BackendOptions.h"
#include "backend/DemoUpstream.h"
#include "backend/DescriptorTable.h"
#include "backend/Endpoints.h"
#include "backend/HttpServer.h"
#include "backend/Log.h"
#include "backend/OpenAIChatUpstream.h"
#include "backend/OpenAIResponsesUpstream.h"
#include "backend/PostgresConnection.h"
#include "backend/PostgresStore.h"
#include "backend/SqliteStore.h"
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

// The SQLite file or the PostgreSQL database of --db; nullptr after logging
// why it cannot be used. A PostgreSQL URI is logged without its password.
std::unique_ptr<Store> openStore(const BackendOptions& options) {
    std::string error;
    if (!PostgresConnection::isURI(options.database)) {
        std::unique_ptr<ConversationStore> file = ConversationStore::open(options.database, &error);
        if (!file)
            Log::write("cannot open the conversation store " + options.database + ": " + error);
        return file ? std::make_unique<SqliteStore>(std::move(file)) : nullptr;
    }
    const std::optional<std::string> name = PostgresConnection::describe(options.database);
    if (!name) {
        Log::write("the --db URI is not a PostgreSQL connection URI libpq can read");
        return nullptr;
    }
    std::unique_ptr<PostgresStore> database =
        PostgresStore::open(options.database, options.databaseConnections, &error);
    if (!database)
        Log::write("cannot use the database " + *name + ": " + error);
    else
        Log::write("store: the database " + *name + " with at most " +
                   std::to_string(options.databaseConnections) + " connections");
    return database;
}

// Forgets the conversations and pictures older than the retention period,
// at start and once a day after.
awaitable<void> forgetOldConversations(Store& store, std::chrono::days retention) {
    net::steady_timer pause(co_await net::this_coro::executor);
    for (;;) {
        const auto cutoff = std::chrono::system_clock::now() - retention;
        const std::optional<std::int64_t> removed = co_await store.pruneConversations(cutoff);
        if (removed.value_or(0) > 0)
            Log::write("forgot " + std::to_string(*removed) +
                       " turns of conversations older than " + std::to_string(retention.count()) +
                       " days");
        const std::optional<std::int64_t> pictures = co_await store.prunePictures(cutoff);
        if (pictures.value_or(0) > 0)
            Log::write("forgot " + std::to_string(*pictures) + " pictures older than " +
                       std::to_string(retention.count()) + " days");
        pause.expires_after(std::chrono::hours(24));
        co_await pause.async_wait(net::use_awaitable);
    }
}

// Runs the event loop until a stop signal. A failure that escapes the
// handling of one connection ends that connection (its coroutine is
// destroyed with the handler) and is logged; the loop goes on.
void runEventLoop(net::io_context& context) {
    for (;;) {
        try {
            context.run();
            return;
        } catch (const std::exception& exception) {
            Log::write(std::string("a connection failed: ") + exception.what());
        }
    }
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
    DescriptorTable::reserveToLimit();

    // Created first and destroyed last: the store's threads hand their
    // results back to it.
    net::io_context context(1);
    const std::unique_ptr<Store> store = openStore(*options);
    if (!store)
        return EXIT_FAILURE;
    std::unique_ptr<UpstreamClient> client;
    std::unique_ptr<Upstream> upstream;
    if (options->upstream == UpstreamKind::Demo) {
        upstream = std::make_unique<DemoUpstream>(*store, options->demoDelay);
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
            upstream =
                std::make_unique<OpenAIChatUpstream>(*client, *store, options->modelOverride);
        else
            upstream =
                std::make_unique<OpenAIResponsesUpstream>(*client, *store, options->modelOverride);
    }

    Endpoints endpoints(*options, *upstream, *store);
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
    net::co_spawn(context, forgetOldConversations(*store, options->retention), net::detached);
    server.start();

    net::signal_set stopSignals(context, SIGINT, SIGTERM);
    stopSignals.async_wait([&](const boost::system::error_code&, int) { context.stop(); });
    runEventLoop(context);
    Log::write("corvana-backend stopped");
    return EXIT_SUCCESS;
}
