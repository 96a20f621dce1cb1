// Root of the toolkit's objects: a reference count, a class-name query, copies,
// and a list of dependents told about changes through notify.
#pragma once

#include <vector>

#include "vstguifwd.h"

enum CMessageResult { kMessageUnknown = 0, kMessageNotified = 1 };

extern IdStringPtr const kMessageValueChanged;

class CBaseObject {
public:
    CBaseObject() = default;
    virtual ~CBaseObject();
    CBaseObject(const CBaseObject&) : nbReference(1) {}
    CBaseObject& operator=(const CBaseObject&) = delete;

    // A new object holds one reference; the last forget deletes it.
    virtual void remember() { nbReference++; }
    virtual void forget();
    int getNbReference() const { return nbReference; }

    virtual CMessageResult notify(CBaseObject* sender, IdStringPtr message);
    virtual bool isTypeOf(const char* className) const;
    virtual CBaseObject* newCopy() const { return nullptr; }

    // Dependents are not owned: they must remove themselves before they go.
    void addDependent(CBaseObject* obj);
    void removeDependent(CBaseObject* obj);
    void changed(IdStringPtr message);

private:
    int nbReference = 1;
    std::vector<CBaseObject*> dependents;
};
