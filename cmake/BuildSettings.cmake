# The build settings: fixed when Corvana is built, overridable at run time by
# CORVANA_<NAME> environment variables and by the user's settings file (see
# src/platform/BuildSettings.h). Secrets default to empty: supply them at
# configure time (-DCORVANA_GOOGLE_CLOUD_API_KEY=...) or at run time, never in
# the repository.
set(CORVANA_BACKEND_BASE_URL "http://127.0.0.1:8787" CACHE STRING
    "Base URL of the backend, without a trailing slash (https, or http for loopback hosts)")
set(CORVANA_API_TOKEN_DEFAULT "" CACHE STRING
    "Default of the remote value api_token (16 alphanumeric characters; secret)")
set(CORVANA_GOOGLE_CLOUD_API_KEY "" CACHE STRING
    "Google Cloud API key for Text-to-Speech and Translation (secret)")
set(CORVANA_TEXT_TO_SPEECH_HOST "texttospeech.googleapis.com" CACHE STRING
    "Host of the Text-to-Speech gRPC endpoint")
set(CORVANA_TRANSLATION_BASE_URL "https://translation.googleapis.com" CACHE STRING
    "Base URL of the Translation service")
set(CORVANA_SUPPORT_MAIL_ADDRESS "support@corvana.app" CACHE STRING
    "E-mail address of product support")
set(CORVANA_APP_STORE_PAGE_URL "https://corvana.app" CACHE STRING
    "Page of the app, shared by Share App")
set(CORVANA_FAMILY_SHARING_HELP_URL "https://support.apple.com/en-us/HT201088" CACHE STRING
    "Help page on setting up family sharing")
# The legal documents are HTML files read at configure time; a build may point
# these at its own. @CORVANA_SUPPORT_MAIL_ADDRESS@ in them becomes the support
# address. Editing a file makes the next build configure again.
set(CORVANA_TERMS_DOCUMENT_FILE "${PROJECT_SOURCE_DIR}/resources/documents/terms-of-use.html"
    CACHE FILEPATH "Terms of use as an HTML file")
set(CORVANA_PRIVACY_DOCUMENT_FILE "${PROJECT_SOURCE_DIR}/resources/documents/privacy-policy.html"
    CACHE FILEPATH "Privacy policy as an HTML file")
foreach(document TERMS PRIVACY)
    set(document_file "${CORVANA_${document}_DOCUMENT_FILE}")
    file(READ "${document_file}" document_text)
    string(CONFIGURE "${document_text}" CORVANA_${document}_DOCUMENT @ONLY)
    # The text goes into a raw string literal closed by )corvana".
    string(FIND "${CORVANA_${document}_DOCUMENT}" ")corvana\"" delimiter)
    if(NOT delimiter EQUAL -1)
        message(FATAL_ERROR "${document_file} must not contain )corvana\"")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${document_file}")
endforeach()
set(CORVANA_AD_SERVICES_ATTRIBUTION_URL "https://api-adservices.apple.com/api/v1/" CACHE STRING
    "Install attribution endpoint")
set(CORVANA_TOKEN_TIME_MULTIPLIER "60" CACHE STRING "Request-token constant shared with the backend")
set(CORVANA_TOKEN_TIME_DIVISOR "1" CACHE STRING "Request-token constant shared with the backend (not 0)")
set(CORVANA_TOKEN_FACTOR "1" CACHE STRING "Request-token constant shared with the backend")
set(CORVANA_BACKEND_TIMEOUT_SECONDS "60" CACHE STRING
    "Seconds a one-shot backend exchange may go without any data before it is given up")
set(CORVANA_REMOTE_CONFIG_URL "http://127.0.0.1:8787/remote_config.json" CACHE STRING
    "Where the remote configuration is fetched from (empty: no fetch)")

foreach(number CORVANA_TOKEN_TIME_MULTIPLIER CORVANA_TOKEN_TIME_DIVISOR CORVANA_TOKEN_FACTOR)
    if(NOT "${${number}}" MATCHES "^-?(0|[1-9][0-9]*)$")
        message(FATAL_ERROR "${number} must be a decimal integer")
    endif()
endforeach()
if(NOT "${CORVANA_BACKEND_TIMEOUT_SECONDS}" MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "CORVANA_BACKEND_TIMEOUT_SECONDS must be a positive decimal integer")
endif()
if("${CORVANA_TOKEN_TIME_DIVISOR}" STREQUAL "0")
    message(FATAL_ERROR "CORVANA_TOKEN_TIME_DIVISOR must not be 0")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettingsDefaults.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildSettingsDefaults.h @ONLY)
