#define LOOSE 5
