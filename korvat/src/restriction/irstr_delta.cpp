#include "korvat/restriction/irstr_delta.h"

IRstrDelta::IRstrDelta(const tagRect16& edges, const tagPoint16& d)
{
    Set(edges, d);
}

IRstrDelta::IRstrDelta(const tagRect16& edges, const tagPoint16& centre, const tagPoint16& sizes)
{
    Set(edges, centre, sizes);
}

void IRstrDelta::Set(const tagRect16& edges, const tagPoint16& d)
{
    Set(edges, d, d);
}

void IRstrDelta::Set(const tagRect16& edges, const tagPoint16& centre, const tagPoint16& sizes)
{
    edge = edges;
    center = centre;
    size = sizes;
}
