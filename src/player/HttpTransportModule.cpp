/*
 * Gets the factory function out of the lazily loaded module and wraps the transport it makes in a
 * unique_ptr; when there is no function or no transport, the module's failure text is stored under
 * a lock for NetworkModuleFailure.
 */
#include "player/HttpTransportModule.h"

#include "platform/LazyLibrary.h"

#include <mutex>

namespace {

std::mutex failureLock;
QString lastFailure;

} // namespace

LazyLibrary &NetworkModule()
{
    // Named so that the reason reads on in a download's message.
    static LazyLibrary module(LazyLibrary::OwnModule(QStringLiteral("libtarnwell_network.so")),
                              QStringLiteral("the player's network module"));
    return module;
}

std::unique_ptr<THttpTransport> CreateHttpTransport(LazyLibrary &Module)
{
    if (const auto create = Module.Function<THttpTransportFactory>(HttpTransportFactoryName))
        if (THttpTransport *transport = create())
            return std::unique_ptr<THttpTransport>(transport);
    std::lock_guard<std::mutex> lock(failureLock);
    // A later success does not clear this text.
    lastFailure = Module.Failure();
    return nullptr;
}

QString NetworkModuleFailure()
{
    std::lock_guard<std::mutex> lock(failureLock);
    return lastFailure;
}
