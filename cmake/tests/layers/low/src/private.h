#define LOW_PRIVATE 1
