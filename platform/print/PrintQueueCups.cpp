// The module that holds the print server's client library (see
// PrintQueue.h): built against it, so the package's dependency on it is
// found in the module, and loaded only when printing first needs it. Its one
// entry point hands over the calls; nothing else is exported.
#include "PrintQueue.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace wprint {

namespace {

// The longest a job waits for the server to answer one request before it is
// given up as unreachable; a whole document is sent in many requests.
constexpr double requestTimeoutSeconds = 20;
// Where a silenced thread looks for its server: a path below a file, which
// can never exist.
constexpr const char *noServer = "/dev/null/no-print-server";

struct HttpClose {
    void operator()(http_t *http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

// Ends a request that waits longer than its timeout instead of waiting again.
int giveUp(http_t *, void *) { return 0; }

Http connect(int timeoutMs)
{
    Http http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, timeoutMs, nullptr));
    return http;
}

std::string reasonOf(ipp_status_t status, const char *what)
{
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return "the queue does not accept jobs";
    case IPP_STATUS_ERROR_NOT_FOUND:
        return "the queue no longer exists";
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return "the print server does not allow this user to print there";
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
        // The library's own codes for a connection that failed or timed out.
        return "the print server cannot be reached";
    default:
        break;
    }
    std::string reason = "the print server refused the job";
    if (what && *what)
        reason += std::string(" (") + what + ")";
    return reason;
}

std::string lastReason() { return reasonOf(cupsLastError(), cupsLastErrorString()); }

// Why a job could not be created. The library reports a queue it cannot
// find as its own internal error, so the server is asked about the queue.
std::string createFailure(http_t *http, const std::string &queue)
{
    const ipp_status_t status = cupsLastError();
    const std::string text = cupsLastErrorString() ? cupsLastErrorString() : "";
    if (status != IPP_STATUS_ERROR_INTERNAL)
        return reasonOf(status, text.c_str());
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.c_str());
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ipp_t *answer = cupsDoRequest(http, request, "/");
    const ipp_status_t asked = cupsLastError();
    ippDelete(answer);
    if (asked == IPP_STATUS_ERROR_NOT_FOUND)
        return reasonOf(IPP_STATUS_ERROR_NOT_FOUND, nullptr);
    return reasonOf(status, text.c_str());
}

// Whether the server answers a short question on `http` within `timeoutMs`;
// its later requests on `http` are given as long.
bool answers(http_t *http, int timeoutMs)
{
    // The library may wait twice for one answer (the request, then its
    // reply), each wait given half the time.
    httpSetTimeout(http, timeoutMs / 2000.0, giveUp, nullptr);
    ipp_t *answer = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    // Any answer, "no default queue" included, is an answer.
    const bool answered = answer != nullptr;
    ippDelete(answer);
    return answered;
}

Server probeServer(int timeoutMs)
{
    const Http http = connect(timeoutMs);
    if (!http)
        return Server::Absent;
    return answers(http.get(), timeoutMs) ? Server::Answers : Server::Silent;
}

// Asked only of a server that has just answered, so that a silent one costs
// no more than the probe's time.
Listing listQueues(int timeoutMs)
{
    Listing listing;
    const Http http = connect(timeoutMs);
    if (!http)
        return listing;
    listing.server = Server::Silent;
    if (!answers(http.get(), timeoutMs))
        return listing;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(http.get(), &dests);
    // No queues and no answer look alike but for the last error.
    if (count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE &&
        cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
        return listing;
    listing.server = Server::Answers;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t &dest = dests[i];
        Queue queue;
        queue.name = dest.name;
        if (dest.instance)
            queue.name += std::string("/") + dest.instance;
        queue.isDefault = dest.is_default != 0;
        for (const char *name : {"media", "sides"})
            if (const char *value = cupsGetOption(name, dest.num_options, dest.options))
                queue.defaults.emplace_back(name, value);
        listing.queues.push_back(std::move(queue));
    }
    cupsFreeDests(count, dests);
    return listing;
}

void silenceServer() { cupsSetServer(noServer); }

std::string submit(const Job &job)
{
    const Http http = connect(static_cast<int>(requestTimeoutSeconds * 1000));
    if (!http)
        return "the print server cannot be reached";
    httpSetTimeout(http.get(), requestTimeoutSeconds, giveUp, nullptr);

    // The server knows a queue by its name; an instance only adds options.
    const std::string queue = job.queue.substr(0, job.queue.find('/'));
    cups_option_t *options = nullptr;
    int optionCount = 0;
    for (const auto &[name, value] : job.options)
        optionCount = cupsAddOption(name.c_str(), value.c_str(), optionCount, &options);
    const int id = cupsCreateJob(http.get(), queue.c_str(), job.title.c_str(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (id == 0)
        return createFailure(http.get(), queue);

    const auto cancel = [&](std::string reason) {
        cupsCancelJob2(http.get(), queue.c_str(), id, 0);
        return reason;
    };
    std::FILE *file = std::fopen(job.pdfFile.c_str(), "rb");
    if (!file)
        return cancel("the document could not be read back");
    if (cupsStartDocument(http.get(), queue.c_str(), id, job.title.c_str(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE) {
        std::fclose(file);
        return cancel(lastReason());
    }
    char buffer[64 * 1024];
    bool sent = true;
    for (std::size_t got; sent && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        sent = cupsWriteRequestData(http.get(), buffer, got) == HTTP_STATUS_CONTINUE;
    const bool readWhole = !std::ferror(file);
    std::fclose(file);
    if (!sent || !readWhole) {
        const std::string reason = sent ? "the document could not be read back" : lastReason();
        cupsFinishDocument(http.get(), queue.c_str());
        return cancel(reason);
    }
    if (cupsFinishDocument(http.get(), queue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return cancel(lastReason());
    return {};
}

constexpr ModuleCalls calls{moduleVersion, probeServer, listQueues, silenceServer, submit};

} // namespace

} // namespace wprint

extern "C" __attribute__((visibility("default"))) const wprint::ModuleCalls *bwc_print_server_calls()
{
    return &wprint::calls;
}
