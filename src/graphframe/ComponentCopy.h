// Copies of graph components by class name. A class that can be copied
// registers a clone function under its name (the graph label, the drawn
// object kinds); StreamCopyComponent makes a new, unowned object of the same
// class with the same state, or nothing for a class that is not registered.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class TKivPersistent {
public:
    virtual ~TKivPersistent() = default;
    virtual QString ClassName() const = 0;
};

using TKivCloneFunction = std::function<std::unique_ptr<TKivPersistent>(const TKivPersistent &)>;

// Registers (or replaces) the clone function of a class name.
void RegisterCloneFunction(const QString &ClassName, TKivCloneFunction Clone);
bool IsCloneRegistered(const QString &ClassName);

// Registers T's copy constructor as the clone function of ClassName.
template <class T>
void RegisterCloneClass(const QString &ClassName)
{
    RegisterCloneFunction(ClassName, [](const TKivPersistent &c) -> std::unique_ptr<TKivPersistent> {
        const T *source = dynamic_cast<const T *>(&c);
        if (!source)
            return nullptr;
        return std::make_unique<T>(*source);
    });
}

std::unique_ptr<TKivPersistent> StreamCopyComponent(const TKivPersistent &Component);
