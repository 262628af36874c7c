#pragma once

// The backend's paths and what each answers. Token endpoint: three integer
// lines for the request-token handshake. Chat (one-shot and streaming),
// image generation and image analysis: JSON bodies whose "token" must be
// valid for the current minute and, for chat, whose "apitoken" must be the
// access token. "/remote_config.json" hands out the access token; pictures
// the backend drew or kept are served under "/images/", at URLs built from
// --public-url or else from the address the client reached (never from its
// Host header). "/healthz" answers while the process runs, "/readyz" only
// while the store's database answers (503 otherwise), both without tokens,
// for a load balancer.

#include "backend/Asio.h"
#include "backend/BackendOptions.h"
#include "backend/ClientExchange.h"
#include "backend/RequestToken.h"
#include "backend/Store.h"
#include "backend/Upstream.h"

#include <optional>
#include <random>

class Endpoints {
public:
    enum class Route {
        Tokens,
        RemoteConfig,
        OneShot,
        Stream,
        GenerateImage,
        AnalyzeImage,
        Image,
        Health,
        Readiness
    };
    struct Match {
        Route route;
        bool methodAllowed;
    };

    Endpoints(const BackendOptions& options, Upstream& upstream, Store& store);

    // nullopt for an unknown path.
    std::optional<Match> find(http::verb method, std::string_view path) const;

    awaitable<void> handle(Route route, http::request<http::string_body> request,
                           ClientExchange& exchange);

private:
    awaitable<void> tokens(ClientExchange& exchange);
    awaitable<void> image(std::string_view path, ClientExchange& exchange);
    awaitable<void> readiness(ClientExchange& exchange);
    awaitable<void> chat(Route route, json::object& body, ClientExchange& exchange);
    awaitable<void> generateImage(const json::object& body, ClientExchange& exchange);
    awaitable<void> analyzeImage(const json::object& body, ClientExchange& exchange);

    // The one-line reason a JSON request is refused with 401, or nullopt.
    std::optional<std::string> refusal(Route route, const json::object& body) const;

    const BackendOptions& options_;
    Upstream& upstream_;
    Store& store_;
    RequestToken requestToken_;
    std::mt19937_64 random_;
};
