/*
 * Counts references, answers class-name queries up a chain of isTypeOf calls, and tells registered
 * dependents of changes through notify.
 */
#include "cbaseobject.h"

#include <algorithm>
#include <cstring>

IdStringPtr const kMessageValueChanged = "kMessageValueChanged";

CBaseObject::~CBaseObject() {}

void CBaseObject::forget() {
    // The object is deleted inside this call, so a caller whose reference was the last must not
    // touch it afterwards.
    if (--nbReference <= 0) delete this;
}

CMessageResult CBaseObject::notify(CBaseObject*, IdStringPtr) { return kMessageUnknown; }

bool CBaseObject::isTypeOf(const char* className) const {
    return className && std::strcmp(className, "CBaseObject") == 0;
}

void CBaseObject::addDependent(CBaseObject* obj) {
    if (obj && std::find(dependents.begin(), dependents.end(), obj) == dependents.end())
        dependents.push_back(obj);
}

void CBaseObject::removeDependent(CBaseObject* obj) {
    dependents.erase(std::remove(dependents.begin(), dependents.end(), obj), dependents.end());
}

void CBaseObject::changed(IdStringPtr message) {
    // A dependent may remove itself while being told; work on a copy.
    std::vector<CBaseObject*> copy = dependents;
    // A dependent that an earlier one's notify removed is skipped.
    for (CBaseObject* d : copy)
        if (std::find(dependents.begin(), dependents.end(), d) != dependents.end())
            d->notify(this, message);
}
