#pragma once
// Helpers shared by the object model's tests.

#include <sstream>
#include <string>

#include "objects/pdf_object.h"

namespace pelkan_testing {

// The bytes an object writes on a fresh stream.
inline std::string bytesOf(IPdfObject& object)
{
    std::ostringstream out;
    object.Write(out);
    return out.str();
}

inline std::string bytesOf(IPdfObject&& object)
{
    return bytesOf(object);
}

// A value that counts its own destruction, to see who deletes what.
class Probe : public CBasePdfObject {
public:
    explicit Probe(int& deaths) : deaths_(deaths) {}
    ~Probe() override { ++deaths_; }
    std::ostream& Write(std::ostream& os) override { return os << "probe"; }

private:
    int& deaths_;
};

} // namespace pelkan_testing
