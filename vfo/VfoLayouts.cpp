#include "vfo/VfoLayouts.h"

std::uint32_t FieldValue(const VfoState& vfo, const ByteField& row) {
    const auto band = static_cast<std::size_t>(row.band);
    switch (row.field) {
        case VfoField::Correction:
            return vfo.correction[band];
        case VfoField::Subtract:
            return vfo.subtract[band] != 0 ? 1 : 0;
        case VfoField::Minimum:
            return vfo.minFrequency;
        case VfoField::Maximum:
            return vfo.maxFrequency;
        case VfoField::PttToGround:
            return vfo.pttToGround != 0 ? 1 : 0;
        case VfoField::ClockTrim:
            return static_cast<std::uint32_t>(vfo.clockTrim);
        case VfoField::None:
            break;
    }
    return 0;
}

void SetFieldValue(VfoState& vfo, const ByteField& row, std::uint32_t value) {
    const auto band = static_cast<std::size_t>(row.band);
    switch (row.field) {
        case VfoField::Correction:
            vfo.correction[band] = value;
            break;
        case VfoField::Subtract:
            vfo.subtract[band] = value != 0 ? 1 : 0;
            break;
        case VfoField::Minimum:
            vfo.minFrequency = value;
            break;
        case VfoField::Maximum:
            vfo.maxFrequency = value;
            break;
        case VfoField::PttToGround:
            vfo.pttToGround = value != 0 ? 1 : 0;
            break;
        case VfoField::ClockTrim:
            vfo.clockTrim = static_cast<int>(value);
            break;
        case VfoField::None:
            break;
    }
}
