/* Settings of the allocator the programs link (jemalloc), read by it when
 * the program starts; the environment's MALLOC_CONF still comes after them.
 * Its memory is backed by large pages where the system lets a program ask
 * for them: building a page allocates tens of thousands of small objects in
 * fresh memory, and mapping that memory 2 MB at a time costs far less than
 * a fault for every 4 KB. */
/* Two arenas rather than four for every processor: each arena holds large
 * pages of its own, and many half-used ones cost a window tens of megabytes
 * for no speed. */
const char* malloc_conf = "thp:always,metadata_thp:auto,narenas:2";
