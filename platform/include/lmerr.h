/* netapi32: the network management status codes. */
#ifndef VOLE_LMERR_H
#define VOLE_LMERR_H

#define NERR_Success 0
#define NERR_BASE 2100
#define NERR_BufTooSmall (NERR_BASE + 23)
#define NERR_InvalidComputer (NERR_BASE + 251)
#define NERR_UserNotFound (NERR_BASE + 121)
#define NERR_GroupNotFound (NERR_BASE + 120)

#endif
