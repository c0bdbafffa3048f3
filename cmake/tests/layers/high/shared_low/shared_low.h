#define SHARED_LOW 0
