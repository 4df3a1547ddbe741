// Angles of an analog clock's hands in degrees, clockwise from twelve, in local time.

export function handAngles(ms: number): { hour: number; minute: number } {
  const date = new Date(ms);
  const minutes = date.getMinutes();
  return {
    hour: ((date.getHours() % 12) + minutes / 60) * 30,
    minute: minutes * 6,
  };
}
