#pragma once
// "number generation suffix": with "R" a reference to a numbered object, with
// "obj" the first line of the object itself.

#include <cstdint>
#include <string>

#include "objects/pdf_object.h"

class CPdfReference : public CBasePdfObject {
public:
    CPdfReference(int32_t number, int32_t generation, std::string suffix)
        : number_(number), generation_(generation), suffix_(std::move(suffix))
    {
    }
    std::ostream& Write(std::ostream& os) override;

    int32_t GetNumber() const { return number_; }
    void SetNumber(int32_t number) { number_ = number; }

private:
    int32_t number_;
    int32_t generation_;
    std::string suffix_;
};
