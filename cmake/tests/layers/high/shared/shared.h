#define SHARED_HIGH 2
